#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "appcore/SPoint.h"
#include "appcore/SRect.h"
#include "raster/QVProgress.h"
#include "raster/QVVOffscreen.h"
#include "raster/fill/ClassifyFillRegion.h"
#include "raster/fill/QVFillReference.h"
#include "raster/fill/SFillSelection.h"
#include "raster/mask/QVBitmap1Bit.h"

namespace Quivane {

// Fill flags the engine itself looks at; the others pass through to the classification.
constexpr int32_t kFillFlagAllMatching = 0x2;
constexpr int32_t kFillFlagBorderClosed = 0x20;
constexpr int32_t kFillFlagEnclosedTwoPass = 0x100;
constexpr int32_t kFillFlagEnclosedByOpposite = 0x200;
constexpr int32_t kFillFlagExclusions = 0x10;
constexpr int32_t kFillFlagSmoothEdges = 0x40;
constexpr int32_t kFillFlagCutGaps = 0x400;
constexpr int32_t kFillFlagKeepSmoothedAlpha = 0x1000;
constexpr int32_t kFillFlagPurposeExtra = 0x8000;
constexpr int32_t kFillFlagColorAwareGrow = 0x10000;
constexpr int32_t kFillFlagRoundGrow = 0x20000;

// Render flag that forbids reading a single layer directly.
constexpr int32_t kFillRenderNoShortcut = 0x8;

// One entry of the seed fill's work list: the parent span on row y and the row to scan.
struct SFillSpan {
  int32_t y = 0;
  int32_t left = 0;
  int32_t right = 0;
  int32_t dy = 0;
};

// A straight cut across a gap, from one wall to the other (mask coordinates).
struct SGapSegment {
  SPoint a;
  SPoint b;
};

// The area-fill engine of the fill tools. It reads the canvas through a reference (one layer
// directly, or a composite of the referenced layers drawn block by block), classifies the
// pixels lazily per block into a candidate mask, floods the fill mask from it and writes a
// one-channel coverage image. One object serves one tool action.
class QVFloodFill {
 public:
  using ProgressFactory = std::function<std::shared_ptr<QVProgress>()>;

  QVFloodFill(int32_t flags, int32_t kind);
  virtual ~QVFloodFill();
  QVFloodFill(const QVFloodFill&) = delete;
  QVFloodFill& operator=(const QVFloodFill&) = delete;

  static int32_t GetOppositeFillKind(int32_t kind);

  // How the long entry operations get their progress display; none by default.
  void SetProgressFactory(ProgressFactory factory) { m_progressFactory = std::move(factory); }

  // 1 when the reference accepts the canvas; the reference must outlive this object.
  int32_t Prepare(QVFillReference& reference, int32_t renderFlags);
  // 0 when the selection leaves nothing of the canvas to fill.
  int32_t SetParameters(int32_t gap, double percent, int32_t scaling, const SFillSelection* selection);
  int32_t IsCancelled() const { return m_cancelled; }
  void GetFillMask(QVBitmap1Bit::Pointer& mask, SPoint& origin) const;

  // The fill tool: fills from a canvas point; a null result when nothing was filled.
  void FillAtPoint(QVVOffscreen::Pointer& result, SPoint seed, SRect& rect);
  // The canvas fill command: every candidate pixel of the canvas (or selection).
  void FillAll(QVVOffscreen::Pointer& result, double percent, int32_t scaling,
               const SFillSelection* selection, SRect& rect);
  // The fill brush: the area reachable from the point within the radius, in the fill mask.
  int32_t FillAround(SPoint point, int32_t radius, SRect& rect);

  // The close-and-fill tool: the enclosed areas inside the region image (non-zero inside).
  void FillEnclosed(QVVOffscreen::Pointer& result, const QVVOffscreen::Pointer& region, SRect regionRect,
                    int32_t gap, double percent, int32_t scaling, const SFillSelection* selection,
                    SRect& rect);
  // The dust tool: specks of at most `size` square inside the target's drawn area.
  void RemoveDust(QVVOffscreen::Pointer& result, const QVVOffscreen::Pointer& target, SRect targetRect,
                  int32_t size, bool repaint, int32_t imageKind, double percent,
                  const SFillSelection* selection, SRect& rect);

  // The working pieces the fill operations are made of, open for the tests.
  uint32_t GetTolerance() const { return m_tolerance; }
  const QVVOffscreen::Pointer& GetReferenceImage() const { return m_referenceImage; }
  const QVVOffscreen::Pointer& GetCompositeReference() const { return m_compositeReference; }
  const SFillSeed& GetReferenceColor() const { return m_referenceColor; }
  const SRect& GetFillRect() const { return m_fillRect; }
  const std::vector<uint32_t>& GetBlockFlags() const { return m_blockFlags; }
  const QVBitmap1Bit::Pointer& GetCandidateMask() const { return m_candidateMask; }

  void SetTolerance(double percent);
  int32_t SetSelection(const SFillSelection* selection, QVVOffscreen::Pointer& image, SPoint& origin);
  void Reset();
  void AllocateMasks();
  void ClearBlockFlags(uint32_t bits);
  int32_t ClassifyBlock(int32_t x, int32_t y);
  int32_t IsTestable(int32_t x, int32_t y, bool classify, bool windowOnly, const SRect& window);
  int32_t UpdateProgress();
  int32_t SeedFill(QVBitmap1Bit& target, const QVBitmap1Bit& source, SPoint seed, int32_t setValue,
                   int32_t matchValue, bool classify, bool windowOnly, const SRect& window, SRect& bounds,
                   int64_t& count);
  int32_t FillAt(SPoint seed, SRect& bounds);
  int32_t FillWithGapClosing(SPoint seed, bool cut, SRect& bounds);
  int32_t EnsureGapNeighbourhood(int32_t x, int32_t y);
  int32_t TraceStep(SPoint& at, int32_t& direction, int32_t sense, bool& touched);
  int32_t FindGapSegments(SRect& window, std::vector<SGapSegment>& segments);
  int32_t CutAlongSegments(SPoint seed, const SRect& window, const std::vector<SGapSegment>& segments,
                           SRect& bounds);
  int32_t AbsorbPockets(QVBitmap1Bit& pockets, const SRect& window, int64_t largest, SRect& bounds);
  int32_t FillAllMatching(bool checkSeed, SPoint seed, SRect& bounds);
  int32_t ScaleArea(SRect& bounds, bool colorAware, const SRect& window);
  int32_t FillEnclosedAreas(QVVOffscreen& region, SRect& bounds);
  int32_t FillEnclosedByColor(QVBitmap1Bit& region, SRect& bounds);
  int32_t FillEnclosedByKind(QVBitmap1Bit& region, SRect& bounds);
  int32_t FillEnclosedTwoPass(QVBitmap1Bit& region, SRect& bounds);
  int32_t FillEnclosedByOpposite(QVBitmap1Bit& region, SRect& bounds);
  int32_t FillFromOutside(QVBitmap1Bit& region, bool useGap);
  int32_t FindDust(QVVOffscreen& target, int32_t size, bool repaint, SRect& bounds);
  int32_t ProcessDust(QVBitmap1Bit& scratch, int32_t size, bool repaint, SRect& bounds);
  // Writes the fill mask over `rect` (mask coordinates), which grows to every pixel written.
  void WriteResult(SRect& rect, const QVVOffscreen::Pointer& selection, SPoint selectionOrigin);

 private:
  enum : uint32_t { kBlockRendered = 1, kBlockClassified = 2, kBlockGapDone = 4 };

  void RenderReferenceBlock(const SRect& rect);
  void TakeReferenceColor(int32_t x, int32_t y);
  void RestrictCandidates(const SRect& rect);
  int32_t ClassifyAllBlocks();
  SRect MaskWindow() const;
  // A canvas-sized result image of the pixel kind (0x21 colour, 0x11 gray, else one channel).
  QVVOffscreen::Pointer NewResultImage(int32_t kind) const;
  // The end of every fill operation: the result image written from the masks over `bounds`
  // (mask coordinates), the changed canvas rectangle and the result handed out.
  void DeliverResult(const SRect& bounds, SRect& rect, QVVOffscreen::Pointer& result);
  void ReleaseProgress() { m_progress.reset(); }
  bool BlockHas(int32_t index, uint32_t bit) const;
  // A mask of the fill rectangle, set where the canvas-placed image is non-zero.
  QVBitmap1Bit::Pointer TransferToMask(QVVOffscreen& image) const;
  // Sets or clears the mask's bits where the exclusion image is non-zero; nothing without one.
  void ApplyExclusions(QVBitmap1Bit& mask, bool set) const;
  // Whether the fill rectangle's side (0 left, 1 top, 2 right, 3 bottom) lies on a closed
  // canvas border.
  bool SideClosed(int32_t side) const;
  // The walk of one frontier run toward a wall, for the gap segment search.
  enum class WalkEnd { kWall, kClosed, kStuck };
  WalkEnd WalkToWall(SPoint& at, int32_t& direction, int32_t sense, std::set<int64_t>& visited, int64_t cap);
  // The paired walk from both ends of a frontier run; 0 on a cancel request.
  int32_t WalkGapPair(SPoint a, int32_t directionA, SPoint b, int32_t directionB, int64_t cap, SRect& reach,
                      std::vector<SGapSegment>& segments);

  QVFillReference* m_reference = nullptr;
  std::deque<SFillSpan> m_spans;
  std::vector<uint32_t> m_blockFlags;
  std::shared_ptr<QVProgress> m_progress;
  ProgressFactory m_progressFactory;
  int32_t m_flags = 0;
  int32_t m_kind = 0;
  QVVOffscreen::Pointer m_referenceImage;
  SPoint m_referenceOrigin;
  QVVOffscreen::Pointer m_compositeReference;
  QVVOffscreen::Pointer m_exclusionImage;
  bool m_hasReferenceLayer = false;
  bool m_referenceIsMask = false;
  QVVOffscreen::Pointer m_selectionImage;
  SPoint m_selectionOrigin;
  QVVOffscreen::Pointer m_resultImage;
  SRect m_fillRect;
  int32_t m_canvasWidth = 0;
  int32_t m_canvasHeight = 0;
  int32_t m_channelBytes = 1;
  int32_t m_gapSize = 0;
  uint32_t m_tolerance = 0;
  int32_t m_areaScaling = 0;
  SFillSeed m_referenceColor;
  bool m_referenceColorTaken = false;
  QVBitmap1Bit::Pointer m_fillMask;
  QVBitmap1Bit::Pointer m_candidateMask;
  QVBitmap1Bit::Pointer m_gapMask;
  SPoint m_maskOrigin;
  SPoint m_maskToReference;
  SRect m_seedWindow;
  bool m_gapPass = false;
  bool m_selectionInverted = false;
  int32_t m_cancelled = 0;
};

}  // namespace Quivane
