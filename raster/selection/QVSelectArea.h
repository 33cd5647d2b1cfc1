#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "appcore/SPoint.h"
#include "appcore/SRect.h"
#include "raster/QVVOffscreen.h"

namespace Quivane {

class QVChannel;
class QVProgress;
class QVRGBColor;
class QVSelectionCanvas;
class QVSelectionMaskLayer;
class QVString;

// The selection of one canvas: a soft one-channel mask (0 unselected, the channel maximum M
// fully selected) in a layer of the canvas, the bounds of its non-zero values in mask
// coordinates and a state (0 nothing, 1 held in the mask, 2 the whole canvas). A canvas
// point P is the mask point P - O, O being the layer's render origin, until Normalize or
// ResetMask brings O back to (0, 0).
class QVSelectArea {
 public:
  using Pointer = std::shared_ptr<QVSelectArea>;
  // Makes the progress display of a long operation for a range; may give none.
  using ProgressMaker = std::function<std::shared_ptr<QVProgress>(int32_t low, int32_t high)>;
  // Fetches a framework string by resource id.
  using TextSource = std::function<void(QVString& out, uint32_t resourceId)>;

  static constexpr uint32_t kExpandTextId = 3932161;
  static constexpr uint32_t kShrinkTextId = 3932162;

  static Pointer Create(const std::shared_ptr<QVSelectionCanvas>& canvas);
  // Installed by the window layer; without a maker Grow shows no progress, without a text
  // source the texts come from the framework resources.
  static void SetProgressServices(ProgressMaker maker, TextSource texts);

  virtual ~QVSelectArea() = default;
  QVSelectArea(const QVSelectArea&) = delete;
  QVSelectArea& operator=(const QVSelectArea&) = delete;

  bool IsValid() const { return m_state != 0; }
  int32_t GetState() const { return m_state; }
  SRect GetBounds() const;
  // Recomputes bounds and state within the limit (the whole mask without one); 1 when
  // something is selected.
  int32_t UpdateBounds(const SRect* limit = nullptr);
  int32_t Contains(const SPoint& canvasPoint) const;
  void ResetMask(int32_t width, int32_t height, bool clear);
  void SelectAll(int32_t width, int32_t height);
  void Normalize(int32_t width, int32_t height);
  int32_t TrimToCanvas(int32_t width, int32_t height);
  void Invert(int32_t width, int32_t height);
  int32_t Grow(int32_t width, int32_t height, int32_t amount, int32_t shape, int32_t edge);
  void Assign(const QVVOffscreen::Pointer& source, const SRect& sourceRect, const SPoint& offset,
              int32_t width, int32_t height);
  const std::shared_ptr<QVSelectionMaskLayer>& GetMaskLayer() const { return m_maskLayer; }

  // Combining with a one-channel source of the mask's channel width placed with its pixel
  // (0, 0) at the canvas offset; a source of another width changes nothing.
  void AddMask(const QVVOffscreen::Pointer& source, const SRect& sourceRect, const SPoint& offset);
  void SubtractMask(const QVVOffscreen::Pointer& source, const SRect& sourceRect, const SPoint& offset);
  void IntersectMask(const QVVOffscreen::Pointer& source, const SPoint& offset);
  void UniteMask(const QVVOffscreen::Pointer& source, const SRect& sourceRect, const SPoint& offset);
  void ExcludeMask(const QVVOffscreen::Pointer& source, const SRect& sourceRect, const SPoint& offset);
  void MultiplyMask(const QVVOffscreen::Pointer& source, const SPoint& offset);
  // Sets the mask from the similarity of the source's pixels to a colour and alpha: mode 1
  // keeps the larger, mode 2 subtracts by the tolerance, any other mode replaces.
  void SelectByColor(const QVVOffscreen::Pointer& source, const SPoint& offset, int32_t mode,
                     const QVRGBColor& color, const QVChannel& alpha, double tolerance);

 private:
  enum class CombineRule { kAdd, kSubtract, kUnite, kExclude, kIntersect, kMultiply };

  QVSelectArea() = default;
  QVVOffscreen* GetMask() const;
  SPoint GetOrigin() const;
  void CombineOverRect(CombineRule rule, const QVVOffscreen::Pointer& source, const SRect& sourceRect,
                       const SPoint& offset);
  void CombineOverBounds(CombineRule rule, const QVVOffscreen::Pointer& source, const SPoint& offset);

  std::shared_ptr<QVSelectionMaskLayer> m_maskLayer;
  SRect m_bounds;
  int32_t m_state = 0;
  std::weak_ptr<QVSelectArea> m_weakSelf;
};

}  // namespace Quivane
