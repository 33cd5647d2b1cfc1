#pragma once

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "appcore/SPoint.h"
#include "appcore/SRect.h"
#include "db/QVElement.h"
#include "foundation/QVCriticalSection.h"
#include "raster/QVVOffscreenBlock.h"
#include "raster/SBlockLayout.h"
#include "raster/SInitColor.h"

namespace Quivane {

class QVChannel;
class QVRGBColor;
class QVVOffscreenAccessor;

// A raster image cut into square blocks (256 x 256 pixels). A block owns pixel memory only
// once written, so a large, mostly empty canvas costs little; copies share block memory
// until one side writes. Accessors register the rectangles they work on so that threads
// drawing at the same time never write the same block.
class QVVOffscreen : public QVElement {
 public:
  using Pointer = std::shared_ptr<QVVOffscreen>;

  // Pixel format codes: bit 0 is the alpha plane, bits 4 to 6 the image kind.
  static constexpr int32_t kSingleChannel = 0x01;
  static constexpr int32_t kGrayAlpha = 0x11;
  static constexpr int32_t kFourChannel = 0x21;
  static constexpr int32_t kCMYK = 0x41;
  // The largest block table an image may have: 2^24 blocks (a table of about 1 GiB).
  static constexpr int64_t kMaxBlockCount = int64_t{1} << 24;

  struct SAccessRecord {
    const QVVOffscreenAccessor* accessor = nullptr;
    int32_t mode = 0;
    SRect rect;
    std::thread::id thread;
  };

  // Each maker sets the weak self reference right after the shared one is made.
  static Pointer CreateShared();
  static Pointer CreateSharedWithIndex(int32_t index);
  // An element of a document: its scheme, owning element and index.
  static Pointer CreateShared(const std::shared_ptr<QVElementScheme>& scheme,
                              const std::shared_ptr<QVElement>& owner, int32_t index);
  static Pointer CloneWithContents(const Pointer& offscreen);

  QVVOffscreen(const std::shared_ptr<QVElementScheme>& scheme, const std::shared_ptr<QVElement>& owner,
               int32_t index);
  QVVOffscreen(const QVVOffscreen&) = delete;
  QVVOffscreen& operator=(const QVVOffscreen&) = delete;
  ~QVVOffscreen() override;
  std::shared_ptr<QVElement> GetSharedThis() override { return m_weakSelf.lock(); }

  // Layout and size. Every layout change raises QVAllocException 400, changing nothing,
  // for an image whose blocks could not be addressed.
  void Create(uint32_t width, uint32_t height, int32_t channelBytes, int32_t code);
  void SetupSingleChannel(uint32_t width, uint32_t height, int32_t channelBytes);
  void SetupGrayAlpha(uint32_t width, uint32_t height, int32_t channelBytes);
  void SetupFourChannel(uint32_t width, uint32_t height, int32_t channelBytes);
  void SetupCMYK(uint32_t width, uint32_t height, int32_t channelBytes);
  void CreateBitPacked(uint32_t width, uint32_t height, int32_t code);
  void CopyLayoutFrom(uint32_t width, uint32_t height, const QVVOffscreen& other);
  void CopyLayoutAndSize(const QVVOffscreen& other);
  void CopyFrom(const QVVOffscreen& other);
  void CopyInitColorFrom(const QVVOffscreen& other) { m_initColor = other.m_initColor; }
  void SetInitColor(const SInitColor& fill) { m_initColor = fill; }
  int32_t Resize(uint32_t width, uint32_t height);
  int32_t ExpandToInclude(const SRect& rect, SRect& offset);
  // Cuts the image down to its part inside `rect`, dropping whole blocks on the left and top
  // so that the pixels kept need not move in memory: `shift` tells how far the image's origin
  // moved (multiples of the block size), `changed` whether the size changed. Nothing inside
  // `rect` leaves a 0 x 0 image. 0, changing nothing, while accessors are registered.
  int32_t TrimToRect(const SRect& rect, int32_t& changed, SPoint& shift);

  uint32_t GetWidth() const { return m_width; }
  uint32_t GetHeight() const { return m_height; }
  SRect GetBounds() const;
  int32_t GetPixelFormat() const { return m_blockData.ChannelOrder; }
  int32_t GetChannelBytes() const { return m_blockData.ChannelBytes; }
  int32_t GetHorizontalBlockCount() const { return m_horizontalBlockCount; }
  int32_t GetVerticalBlockCount() const { return m_verticalBlockCount; }
  int32_t GetBlockCount() const { return m_horizontalBlockCount * m_verticalBlockCount; }
  int32_t GetBlockWidth() const { return m_blockData.HorizontalBlockWide; }
  int32_t GetBlockHeight() const { return m_blockData.VerticalBlockWide; }
  SBlockLayout GetBlockData() const { return m_blockData; }
  bool IsBitPacked() const { return m_blockData.bitPacked != 0; }
  uint32_t DoesInitialize() const { return m_initColor.DoInitialize; }
  const SInitColor& GetInitColor() const { return m_initColor; }
  uint32_t GetFillAlphaRaw() const;
  // 1 when the next save must rewrite every block's memory (the stored update states were
  // missing when the image was read); a save resets it.
  int32_t GetRefreshOnSave() const { return m_refreshOnSave; }
  void SetRefreshOnSave(int32_t refresh) { m_refreshOnSave = refresh; }
  uint32_t GetFillAlpha() const;

  int32_t GetBlockIndex(int32_t x, int32_t y) const;
  SRect GetBlockRect(int32_t index) const;
  SRect AlignToBlocks(const SRect& rect) const;

  // The bounds of the pixels whose alpha differs from the fill alpha; 0 when none.
  virtual int32_t GetContentBounds(SRect& out, const SRect* clip);
  int32_t FindContentBounds(SRect& out);
  int32_t GetContentBoundsCached(SRect& out);
  int32_t GetAllocatedBounds(SRect& out) const;

  // A one-pixel frame along the inside of `rect` drawn as four lines, each under its own
  // write access; 0 as soon as one is refused (defined with the shape routines of
  // OffscreenDraw.h).
  int32_t DrawRectFrame(const SRect& rect, const QVRGBColor& color, const QVChannel* opacity);

  // Block memory. A write lock of a never-written block allocates it (filled with the
  // fill value when the image has one); a read lock of one gives null, or `buffer` filled
  // with the fill value when both a fill and a buffer are given.
  uint8_t* LockBlock(int32_t index, bool write, uint8_t* buffer);
  void UnlockBlock(int32_t index, bool write);
  // std::out_of_range "invalid vector<T> subscript" for a bad index.
  QVVOffscreenBlock& GetBlock(int32_t index);
  bool HasBlockMemory(int32_t index) const;
  bool HasBlockMemoryAt(int32_t x, int32_t y) const;
  // Whether the block's memory holds its contents; false outside the table or without memory.
  bool IsBlockMemoryResident(int32_t index) const;
  static int32_t ShareBlock(QVVOffscreen* target, int32_t index, QVVOffscreen* source, int32_t sourceIndex);
  bool IsModified() const;
  void ClearModified();
  void RebuildBlocks(bool dropFirst);
  void ReleaseAllBlocks();
  void ReleaseBlockBuffers();
  void DiscardBlock(int32_t index);

  // Update state. Changes to a block another thread holds are refused with 0.
  int32_t MarkBlockChanged(int32_t index);
  int32_t MarkRectChangedInBlock(const SRect& rect);
  int32_t MarkRectChanged(const SRect& rect);
  int32_t MarkAllChanged();
  int32_t MarkBlockUpToDate(int32_t index);
  int32_t MarkBlockUpToDateAt(int32_t x, int32_t y);
  int32_t MarkRectUpToDate(const SRect& rect);
  bool IsBlockUpToDate(int32_t index) const;
  bool IsUpToDateAt(int32_t x, int32_t y) const;
  int32_t IsRectUpToDateInBlock(const SRect& rect) const;
  int32_t IsRectUpToDate(const SRect& rect) const;
  SRect GetBlockChangedRect(int32_t index) const;
  void GetChangedBounds(SRect& out, const SRect* clip) const;

  // A write registration is refused (0) while another thread's write registration shares
  // a block with it; reads never conflict, and a thread never conflicts with itself.
  int32_t RegisterAccess(const QVVOffscreenAccessor* accessor, int32_t mode, const SRect& rect);
  int32_t RegisterAccessAll(const QVVOffscreenAccessor* accessor, int32_t mode);
  void UnregisterAccess(const QVVOffscreenAccessor* accessor);
  bool HasRegistrations() const;
  bool HasWriteRegistration() const;

 private:
  static int32_t CodeLayout(SBlockLayout& layout, int32_t code, int32_t channelBytes);
  // Checks, then takes the layout and size and rebuilds every block.
  void ApplyLayout(const SBlockLayout& layout, uint32_t width, uint32_t height);
  // Fills `columns` and `rows` for an image of the given size or raises 400.
  void CheckGrid(const SBlockLayout& layout, int64_t width, int64_t height, int32_t& columns,
                 int32_t& rows) const;
  std::vector<QVVOffscreenBlock> MakeBlocks(int64_t count) const;
  // Moves every old block to (column + dx, row + dy) of a new grid; blocks that land outside
  // it are released.
  void Regrid(int32_t columns, int32_t rows, int32_t dx, int32_t dy);
  void ResetCaches();
  bool InImage(int32_t x, int32_t y) const;
  bool IsHeldByOther(const SRect& rect, bool writeOnly) const;
  void FillBlock(uint8_t* bytes) const;
  int32_t ScanAlpha(const SRect& area, uint32_t value, SRect& out);
  void ScanBlock(int32_t index, const SRect& area, uint32_t value, SRect& out);

  std::weak_ptr<QVVOffscreen> m_weakSelf;
  uint32_t m_width = 0;
  uint32_t m_height = 0;
  SRect m_cachedRect;
  int32_t m_cachedRectValid = 0;
  SRect m_contentBounds;
  int32_t m_contentBoundsValid = 0;
  int32_t m_horizontalBlockCount = 0;
  int32_t m_verticalBlockCount = 0;
  SBlockLayout m_blockData;
  SInitColor m_initColor;
  std::vector<QVVOffscreenBlock> m_blocks;
  std::vector<SAccessRecord> m_accessRecords;
  mutable QVCriticalSection m_lock;
  int32_t m_refreshOnSave = 0;
};

}  // namespace Quivane
