#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "appcore/SRect.h"
#include "db/QVElement.h"
#include "foundation/QVCriticalSection.h"
#include "raster/QVBlockRender.h"
#include "raster/QVVOffscreen.h"
#include "raster/mipmap/QVMipmapInfo.h"

namespace Quivane {

class QVDB;
class QVElementSchemeArray;
class QVLayerColorConversion;
class QVLayerColorParameter;

// Level n's scale as a fraction (1 / 2^n) and in percent; the most reductions a mip-map keeps.
double GetLevelScale(int32_t level);
double GetLevelScalePercent(int32_t level);
constexpr int32_t GetMaxMipmapLevel() { return 8; }

// A pyramid of reduced copies of one tiled image: level 0 is the image itself, each further
// level half the size of the one before (sizes truncated), at most 8 reductions. Views and
// layer rendering draw from the level that suits their scale. Reduced levels are derived
// data: writers make regions of them dirty and readers recompute the dirty blocks from
// level 0. Stored as one "Mipmap" row and a chain of "MipmapInfo" rows.
//
// The lock serialises rebuilding the level list, replacing the base and recomputing level
// blocks; queries, invalidation, copies of contents and storage take none.
class QVMipmap : public QVElement {
 public:
  using Pointer = std::shared_ptr<QVMipmap>;

  // A new, empty mip-map in the owner's "Mipmap" scheme; without one it is never stored.
  static Pointer Create(const std::shared_ptr<QVElement>& owner);
  static std::shared_ptr<QVElementScheme> RegisterScheme(
      const std::shared_ptr<QVElementSchemeArray>& schemes);

  QVMipmap(const std::shared_ptr<QVElementScheme>& scheme, const std::shared_ptr<QVElement>& owner,
           int32_t index);
  std::shared_ptr<QVElement> GetSharedThis() override { return m_weakSelf.lock(); }
  // Every level first, then the mip-map's own row.
  void RecordDeletion() override;
  void CancelDeletion() override;

  int32_t GetLevelCount() const { return static_cast<int32_t>(m_levels.size()); }
  int32_t GetReducedLevelCount() const { return m_levels.empty() ? 0 : GetLevelCount() - 1; }
  // std::out_of_range "invalid vector<T> subscript" for a level that does not exist.
  QVVOffscreen::Pointer GetBaseOffscreen() const { return GetLevelOffscreen(0); }
  QVVOffscreen::Pointer GetLevelOffscreen(int32_t level) const;
  const QVMipmapInfo::Pointer& GetLevel(int32_t level) const;
  // The smallest level still at least as large as a display scale in percent; -1 when empty.
  int32_t GetLevelForScale(double percent) const;
  QVVOffscreen::Pointer GetLevelOffscreenForScale(double percent) const;
  // The scale of the level holding this very offscreen; 100 when none does.
  double GetScaleOfOffscreen(const QVVOffscreen* offscreen) const;

  // Drops every level and makes `offscreen` level 0.
  void SetBaseOffscreen(const QVVOffscreen::Pointer& offscreen);
  // Brings the number of reductions to what the size asks for (the base's size when either
  // side is 0); coarse building makes two reductions of any image of at least 4 x 4. Build
  // fills new levels from the level above and marks them current; Allocate leaves
  // them unwritten and wholly changed.
  void BuildLevels(uint32_t width, uint32_t height, int32_t coarse) { Build(width, height, coarse, true); }
  void AllocateLevels(uint32_t width, uint32_t height, int32_t coarse) {
    Build(width, height, coarse, false);
  }
  void ClearReducedLevels();

  // Makes `rect` (base coordinates) dirty on every reduced level, on level 0 too with
  // `includeBase`; each level gets the previous level's rectangle halved outward.
  void InvalidateRect(SRect rect, bool includeBase);
  void InvalidateAll(bool skipBase);
  // Recomputes the dirty blocks of one reduced level meeting `rect` (that level's
  // coordinates) from level 0, releasing blocks left holding only the fill.
  void UpdateLevel(const SRect& rect, int32_t level);
  // The same from level 0 passed through a layer colour conversion: a copy of level 0 is
  // converted under each dirty block, then reduced. A conversion with nothing to do (kind
  // 0, and its alternate not used) updates as UpdateLevel does. A block whose conversion
  // fails stays dirty.
  void UpdateLevelConverted(const SRect& rect, int32_t level, const QVLayerColorConversion& conversion,
                            int32_t amount, int32_t useAlternate);
  // The same through the conversion a layer's colour parameter makes: at `amount` by the
  // plain conversion, or whole by the alternate one for the layer's own colour.
  void UpdateLevelWithColorParameter(const SRect& rect, int32_t level, const QVLayerColorParameter& parameter,
                                     int32_t amount);
  void UpdateLevelWithLayerColor(const SRect& rect, int32_t level, const QVLayerColorParameter& parameter);

  // The same from level 0 shown through a preview colour type at an opacity (gray, or two
  // tones by the thresholds), and from a mask cut at a threshold.
  void UpdateAreaWithColorType(const SRect& rect, int32_t level, const SRenderColorType& type,
                               int32_t opacity);
  void UpdateAreaWithMaskColor(const SRect& rect, int32_t level, uint32_t threshold);

  // Copies every level's blocks from a mip-map with the same, non-zero level count.
  void CopyContentsFrom(const QVMipmap* other);
  // Takes over copies of the other mip-map's levels; with `keepBase` its own base stays.
  void CopyFrom(const QVMipmap* other, bool keepBase);
  // Gives every level the channel-order settings (the fill record) of `offscreen`.
  void CopyChannelOrderToLevels(const QVVOffscreen& offscreen);

  // Writes the "Mipmap" row, then every level row and level offscreen.
  void Write(QVDB& database, bool force);
  // The mip-map of row `index` with its levels; empty when the row is missing. The stored
  // chain is not trusted: at most 9 levels are read, reading stops at a missing or
  // repeated row, and a reduced level whose format or size is not that of a halving of the
  // level above is dropped with the levels after it (they are rebuilt from the base).
  static Pointer Read(QVDB& database, const std::shared_ptr<QVElement>& owner, int32_t index);

 private:
  // Recomputes the dirty blocks from a copy of level 0 that `convert` changes under each.
  void UpdateFromConvertedBase(const SRect& rect, int32_t level,
                               const std::function<int32_t(QVVOffscreen&, const SRect&)>& convert);
  void UpdateLevelThroughParameter(const SRect& rect, int32_t level, const QVLayerColorParameter& parameter,
                                   int32_t amount, int32_t useAlternate);
  void Build(uint32_t width, uint32_t height, int32_t coarse, bool withContents);
  QVVOffscreen::Pointer MakeHalfLevel(const QVVOffscreen::Pointer& source, bool withContents) const;
  void TrimToBase();
  void AppendCopyOfLevel(const QVVOffscreen& source, double scale);
  // Recomputes the dirty blocks of a level meeting `rect` from `source` (level 0 or a
  // converted copy of it); `prepare`, when given, readies the source under a block's dirty
  // rectangle (level coordinates) first. Called under the lock.
  void UpdateBlocks(const SRect& rect, int32_t level, const QVVOffscreen::Pointer& source,
                    const std::function<bool(const SRect&)>& prepare);

  std::weak_ptr<QVMipmap> m_weakSelf;
  std::vector<QVMipmapInfo::Pointer> m_levels;
  QVCriticalSection m_lock;
};

}  // namespace Quivane
