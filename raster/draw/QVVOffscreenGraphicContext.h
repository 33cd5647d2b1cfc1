#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "appcore/SPointD.h"
#include "raster/draw/QVGraphicContext.h"
#include "raster/draw/QVNativeSurface.h"

namespace Quivane {

class QVVOffscreenAccessor;

// The graphic context that draws in software into an offscreen: window back-buffers, the
// brush cursor's image, view snapshots and control faces. Nothing is anti-aliased: a pixel
// is written or not, and only images and coverage masks bring partial coverage. Where an
// alpha blends, a colour sample becomes (w new + (255 - w) old) / 255 with w the alpha's
// 8-bit value and the pixel's alpha becomes full; alpha 255 writes the colour.
//
// Every operation draws nothing without a target; line, segment, rectangle, circle, toned
// image and mask slots also draw nothing at alpha 0. Shapes are moved by the origin and
// kept inside the clip moved likewise, except that the image slots (toned image, image,
// pattern and mask colour) cut their regions against the clip in context coordinates
// first. A shape whose bounds miss the clip is dropped before the target is accessed;
// pixels outside the target are never written. Shapes that would leave the 32-bit range
// once moved are dropped as well.
class QVVOffscreenGraphicContext : public QVGraphicContext {
 public:
  QVVOffscreenGraphicContext();
  ~QVVOffscreenGraphicContext() override;

  // Finishes drawing on an attached target first; an empty pointer just detaches.
  void SetTarget(QVVOffscreen::Pointer target);
  const QVVOffscreen::Pointer& GetTarget() const { return m_target; }

  // The native surface over the target, made on the first call after attaching it (a
  // QVNativeSurface); null without a target. QVAllocException 400 when it cannot be made.
  void* PrepareTarget() override;
  // Drops the native surface and detaches the target.
  void FinishTarget() override;

  // Widths above 5 draw as 5; 0 or less draw nothing.
  void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width, const QVRGBColor& colour,
                const QVChannel& alpha) override;
  // Each segment walks the columns (rows, for steep ones) it crosses and marks in each the
  // pixel under the middle of its part there; `bounds` limits the pixels reached.
  void DrawLinesD(const std::vector<SLineSegmentD>& segments, const SRect& bounds, int32_t width,
                  const QVRGBColor& colour, const QVChannel& alpha) override;
  void DrawSegments(const std::vector<SLineSegment>& segments, const SRect& bounds, int32_t width,
                    const QVRGBColor& colour, const QVChannel& alpha) override;
  void FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, const QVRGBColor& colour,
                const QVChannel& alpha) override;
  // A midpoint circle; pixels reached twice (on the axes, and the centre of radius 0, four
  // times) blend each time.
  void DrawCircle(int32_t centreX, int32_t centreY, int32_t radius, const QVRGBColor& colour,
                  const QVChannel& alpha) override;
  void DrawEllipse(int32_t centreX, int32_t centreY, int32_t radius, double aspect, double rotation,
                   const QVRGBColor& colour, const QVChannel& alpha) override;
  // Any fill mode other than 0 leaves each span's last pixel out.
  void FillPolygon(const std::vector<SPoint>& points, const QVRGBColor& colour, const QVChannel& alpha,
                   const SRect* clip, int32_t fillMode) override;
  void DrawText(int32_t x, int32_t y, const QVString& text, const QVFont& font, const QVRGBColor& colour,
                const QVChannel& alpha) override;
  void DrawTextInRect(int32_t left, int32_t top, int32_t right, int32_t bottom, const QVString& text,
                      const QVFont& font, int32_t alignment, int32_t textFlags, const QVRGBColor& colour,
                      const QVChannel& alpha) override;
  // Text wider than the rectangle is drawn from its rendered coverage with the cut ends
  // faded.
  void DrawTextInRectFitted(int32_t left, int32_t top, int32_t right, int32_t bottom, const QVString& text,
                            const QVFont& font, int32_t alignment, int32_t textFlags,
                            const QVRGBColor& colour, const QVChannel& alpha) override;
  // Colour bytes pass through the tone table; each source pixel then weighs in with its
  // alpha times the context's alpha / 255. Source and target must be colour images of
  // 1-byte channels; others draw nothing.
  void DrawImageToned(int32_t x, int32_t y, const QVVOffscreen::Pointer& image, int32_t sourceX,
                      int32_t sourceY, int32_t width, int32_t height, int32_t mode, const QVRGBColor& tint,
                      const QVChannel& tintAmount, const QVChannel& alpha) override;
  // Kind 1 copies, kind 3 inverts the target through the source (each colour byte p becomes
  // (NOT q) XOR p, q the source's byte, weighted by its alpha); other kinds compose the
  // source over the target at the opacity.
  void DrawOffscreen(int32_t x, int32_t y, const QVVOffscreen::Pointer& source, int32_t sourceX,
                     int32_t sourceY, int32_t width, int32_t height, const QVChannel& opacity,
                     int32_t kind) override;
  void DrawPattern(int32_t x, int32_t y, const QVVOffscreen::Pointer& mask, int32_t sourceX, int32_t sourceY,
                   int32_t width, int32_t height, const QVVOffscreen::Pointer& pattern) override;
  // Kind 3 inverts the target through the mask with the colour as DrawOffscreen kind 3.
  void DrawMaskColour(int32_t x, int32_t y, const QVVOffscreen::Pointer& mask, int32_t sourceX,
                      int32_t sourceY, int32_t width, int32_t height, const QVRGBColor& colour,
                      int32_t kind) override;
  void DrawMask(int32_t x, int32_t y, const QVVOffscreen::Pointer& mask, int32_t sourceX, int32_t sourceY,
                int32_t width, int32_t height, bool fade, const QVRGBColor& colour,
                const QVChannel& alpha) override;

 private:
  // The clip in target pixels, limited to the 32-bit range.
  SRect TargetClip() const;
  // A point of the context in target pixels; false when it leaves the 32-bit range.
  bool ToTarget(int64_t x, int64_t y, SPoint& out) const;
  // One line in target pixels through an open access, after its own bounds test.
  void PlotLine(QVVOffscreenAccessor& accessor, const SPoint& from, const SPoint& to, const SRect& clip,
                int32_t width, const QVRGBColor& colour, const QVChannel& alpha);
  // Cuts an image region in context coordinates against the clip and the source image;
  // false when nothing remains.
  bool CutImageRegion(int32_t& x, int32_t& y, const QVVOffscreen& image, int32_t& sourceX, int32_t& sourceY,
                      int32_t& width, int32_t& height) const;

  QVVOffscreen::Pointer m_target;
  std::unique_ptr<QVNativeSurface> m_surface;
};

}  // namespace Quivane
