#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "appcore/SPoint.h"
#include "appcore/SPointD.h"
#include "appcore/SRect.h"
#include "appcore/SSize.h"
#include "foundation/QVString.h"
#include "raster/QVChannel.h"
#include "raster/QVRGBColor.h"
#include "raster/QVVOffscreen.h"
#include "raster/draw/SLineSegment.h"
#include "raster/draw/SMeshPrimitive.h"
#include "raster/draw/SMeshVertex.h"

namespace Quivane {

class QVFont;

// The drawing surface every view, control and window frame draws on. The base keeps the
// state all drawing shares and gives the defaults below; the software and OpenGL contexts
// implement the drawing slots.
//
// A point (x, y) given to any operation lands on target pixel (x + origin.x, y + origin.y).
// The clip rectangle is in context coordinates; implementations draw only inside it. A new
// context has origin (0, 0) and an empty clip: its owner sets both before drawing. Rectangles
// are half-open; an alpha whose 8-bit value is 0 draws nothing.
//
// Alignment codes: bits 0-1 horizontal (0 or 1 left, 2 centre, 3 right), bits 2-3 vertical (0
// or 4 top, 8 middle, 12 bottom); centring rounds (extent - size) / 2 toward zero. Text flags:
// bit 0 cuts text wider than its rectangle to the rectangle's width; the other bits pass to
// the font unchanged.
class QVGraphicContext {
 public:
  static constexpr int32_t kTextFlagCut = 0x1;
  // The ways DrawGradientMesh reads its primitives.
  static constexpr int32_t kMeshVerticalBands = 0;
  static constexpr int32_t kMeshHorizontalBands = 1;
  static constexpr int32_t kMeshTriangles = 2;

  QVGraphicContext();
  QVGraphicContext(const QVGraphicContext&) = delete;
  QVGraphicContext& operator=(const QVGraphicContext&) = delete;
  virtual ~QVGraphicContext();

  // Prepares the target for drawing; returns its native surface where there is one.
  virtual void* PrepareTarget();
  virtual void FinishTarget();
  // Both end points included.
  virtual void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width,
                        const QVRGBColor& colour, const QVChannel& alpha);
  // Segments outside the clip are skipped.
  virtual void DrawLinesD(const std::vector<SLineSegmentD>& segments, const SRect& bounds, int32_t width,
                          const QVRGBColor& colour, const QVChannel& alpha);
  virtual void DrawSegments(const std::vector<SLineSegment>& segments, const SRect& bounds, int32_t width,
                            const QVRGBColor& colour, const QVChannel& alpha);
  // Alpha 255 is an opaque fill.
  virtual void FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, const QVRGBColor& colour,
                        const QVChannel& alpha);
  // A one-pixel outline.
  virtual void DrawCircle(int32_t centreX, int32_t centreY, int32_t radius, const QVRGBColor& colour,
                          const QVChannel& alpha);
  // radius x (radius x aspect), rotated by `rotation` degrees, as 64 chords of DrawLine width 1.
  virtual void DrawEllipse(int32_t centreX, int32_t centreY, int32_t radius, double aspect, double rotation,
                           const QVRGBColor& colour, const QVChannel& alpha);
  virtual void FillPolygon(const std::vector<SPoint>& points, const QVRGBColor& colour,
                           const QVChannel& alpha, const SRect* clip, int32_t fillMode);
  // The text with its top-left corner at (x, y).
  virtual void DrawText(int32_t x, int32_t y, const QVString& text, const QVFont& font,
                        const QVRGBColor& colour, const QVChannel& alpha);
  // The text aligned inside the rectangle and clipped to it.
  virtual void DrawTextInRect(int32_t left, int32_t top, int32_t right, int32_t bottom, const QVString& text,
                              const QVFont& font, int32_t alignment, int32_t textFlags,
                              const QVRGBColor& colour, const QVChannel& alpha);
  // As DrawTextInRect; a context may fade the cut edge of text wider than the rectangle.
  virtual void DrawTextInRectFitted(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                    const QVString& text, const QVFont& font, int32_t alignment,
                                    int32_t textFlags, const QVRGBColor& colour, const QVChannel& alpha);
  // An image region through the tone table, mode 2 turning it grey first; a non-zero tint
  // amount mixes the tint colour in.
  virtual void DrawImageToned(int32_t x, int32_t y, const QVVOffscreen::Pointer& image, int32_t sourceX,
                              int32_t sourceY, int32_t width, int32_t height, int32_t mode,
                              const QVRGBColor& tint, const QVChannel& tintAmount, const QVChannel& alpha);
  // Copies (kind 1) or composes a region of another offscreen.
  virtual void DrawOffscreen(int32_t x, int32_t y, const QVVOffscreen::Pointer& source, int32_t sourceX,
                             int32_t sourceY, int32_t width, int32_t height, const QVChannel& opacity,
                             int32_t kind);
  // Fills a region through a mask with a square pattern tile.
  virtual void DrawPattern(int32_t x, int32_t y, const QVVOffscreen::Pointer& mask, int32_t sourceX,
                           int32_t sourceY, int32_t width, int32_t height,
                           const QVVOffscreen::Pointer& pattern);
  // Fills a region with a colour through a one-channel mask; only kind 3 draws.
  virtual void DrawMaskColour(int32_t x, int32_t y, const QVVOffscreen::Pointer& mask, int32_t sourceX,
                              int32_t sourceY, int32_t width, int32_t height, const QVRGBColor& colour,
                              int32_t kind);
  // Paints the colour through a one-channel image region placed at (x, y); with `fade`, up to
  // 32 columns at a cut side fade out.
  virtual void DrawMask(int32_t x, int32_t y, const QVVOffscreen::Pointer& mask, int32_t sourceX,
                        int32_t sourceY, int32_t width, int32_t height, bool fade, const QVRGBColor& colour,
                        const QVChannel& alpha);

  // Moves the clip with the origin, so it stays over the same target pixels.
  void SetOrigin(const SPoint& origin);
  SPoint GetOrigin() const { return m_origin; }
  // Stored as given, in context coordinates.
  void SetClipRect(const SRect& clip) { m_clip = clip; }
  SRect GetClipRect() const { return m_clip; }
  // Rebuilds the tone table: positive levels brighten, negative ones darken (-255..255).
  void SetToneLevel(int32_t level);
  int32_t GetToneLevel() const { return m_toneLevel; }
  const std::array<uint8_t, 256>& GetToneTable() const { return m_toneTable; }

  void FillPixel(int32_t x, int32_t y, const QVRGBColor& colour, const QVChannel& alpha);
  // Joins consecutive points, each moved by `offset` and rounded half away from zero, with
  // one-pixel lines through the line slot; `closed` joins the last point to the first when
  // there are at least three. Fewer than two points draw nothing.
  void DrawPolyline(const std::vector<SPointD>& points, const SPoint& offset, bool closed,
                    const QVRGBColor& colour, const QVChannel& alpha);
  // Four fills that meet without overlapping.
  void FrameRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t thickness,
                 const QVRGBColor& colour, const QVChannel& alpha);
  // A one-channel image placed in the rectangle by the alignment and cut to it; with `fit`
  // the cut sides fade when the image is larger than the rectangle.
  void DrawImageAligned(int32_t left, int32_t top, int32_t right, int32_t bottom,
                        const QVVOffscreen::Pointer& image, int32_t alignment, bool fit,
                        const QVRGBColor& colour, const QVChannel& alpha);
  // The text rasterised with its letters at `positions`; `extent` > 0 forces the size along
  // the writing direction (the height of vertical text, else the width).
  void DrawTextRun(int32_t x, int32_t y, int32_t extent, const std::vector<double>& positions,
                   const QVString& text, const QVFont& font, const QVRGBColor& colour,
                   const QVChannel& alpha);
  // Only the part of the run inside `clip` (context coordinates) is rasterised and drawn.
  void DrawTextRunClipped(int32_t x, int32_t y, int32_t extent, const std::vector<double>& positions,
                          const QVString& text, const QVFont& font, const QVRGBColor& colour,
                          const QVChannel& alpha, const SRect& clip);
  // The region transfer of mask drawing: the destination (x, y, width, height) is cut to the
  // clip, to the target and the source moving along; gives the destination in target pixels
  // and the matching source start, or false when nothing is left.
  bool ClipTransfer(int32_t x, int32_t y, int32_t sourceX, int32_t sourceY, int32_t width, int32_t height,
                    const SSize& targetSize, const SSize& sourceSize, SRect& destination,
                    SPoint& source) const;

  // Frames and bevels of controls, built from FillRect alone so every context draws them
  // alike. Each takes a base colour and an alpha that every fill uses unless said otherwise.
  // A strong gradient steps by 255, a soft one by 32.

  // `rings` nested one-pixel rings in the bevel shades of the colour, lit from the top left
  // when raised and from the bottom right when sunken.
  void DrawShadedFrame(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t rings, bool raised,
                       const QVRGBColor& colour, const QVChannel& alpha);
  // As DrawShadedFrame, the shades fading toward the colour from the outermost ring inwards.
  void DrawGradientFrame(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t rings, bool raised,
                         bool strong, const QVRGBColor& colour, const QVChannel& alpha);
  // A one-pixel outline with each corner pixel moved one pixel inwards.
  void DrawRoundedFrame(int32_t left, int32_t top, int32_t right, int32_t bottom, const QVRGBColor& colour,
                        const QVChannel& alpha);
  // A button face: rounded outline, optional highlight, a gradient across the columns (or rows
  // when `vertical`) that is darkest in the middle, and with `inset` a soft inner shadow.
  void DrawBevel(int32_t left, int32_t top, int32_t right, int32_t bottom, bool inset, bool pressed,
                 bool strong, bool vertical, const QVRGBColor& colour, const QVChannel& alpha);
  // A square-cornered box with the gradient of DrawBevel and no highlight.
  void DrawGradientBox(int32_t left, int32_t top, int32_t right, int32_t bottom, bool pressed, bool strong,
                       bool vertical, const QVRGBColor& colour, const QVChannel& alpha);
  // Four nested translucent rings inside the rectangle: a soft glow along its edge.
  void DrawSoftFrame(int32_t left, int32_t top, int32_t right, int32_t bottom, const QVRGBColor& colour,
                     const QVChannel& alpha);
  // As DrawSoftFrame without the outermost ring's corner pixels.
  void DrawSoftRoundedFrame(int32_t left, int32_t top, int32_t right, int32_t bottom,
                            const QVRGBColor& colour, const QVChannel& alpha);

  // Filled shapes of controls, built from FillRect, FillPixel and DrawLine alone.

  // Arrow triangles pointing up, down, left or right, as large as fits the rectangle with a
  // slope of one pixel per row. Each row (column) is filled twice.
  void FillTriangleUp(int32_t left, int32_t top, int32_t right, int32_t bottom, const QVRGBColor& colour,
                      const QVChannel& alpha);
  void FillTriangleDown(int32_t left, int32_t top, int32_t right, int32_t bottom, const QVRGBColor& colour,
                        const QVChannel& alpha);
  void FillTriangleLeft(int32_t left, int32_t top, int32_t right, int32_t bottom, const QVRGBColor& colour,
                        const QVChannel& alpha);
  void FillTriangleRight(int32_t left, int32_t top, int32_t right, int32_t bottom, const QVRGBColor& colour,
                         const QVChannel& alpha);
  // The ellipse inscribed in the rectangle, one span per row.
  void FillEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom, const QVRGBColor& colour,
                   const QVChannel& alpha);
  // A round button face: outline, highlight row and a vertical gradient. `darken` dims the
  // colour first; `outline` takes `outlineColour` instead of a darker shade.
  void DrawShadedEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom, bool darken, bool strong,
                         bool outline, const QVRGBColor& colour, const QVRGBColor& outlineColour,
                         const QVChannel& alpha);
  // A glow over the outer part of the ellipse, up to 37.5% of the alpha toward the edge.
  void DrawEllipseGlow(int32_t left, int32_t top, int32_t right, int32_t bottom, const QVRGBColor& colour,
                       const QVChannel& alpha);
  // The anti-aliased tick of a check box, fitted to the rectangle.
  void DrawTick(int32_t left, int32_t top, int32_t right, int32_t bottom, const QVRGBColor& colour,
                const QVChannel& alpha);
  // Fills the rows firstRow..lastRow (inclusive) between two straight edges given as point
  // pairs in fixed point (256 units a pixel), each pixel with the alpha of its coverage.
  void FillBetweenEdges(int32_t firstRow, int32_t lastRow, const SPoint& leftFrom, const SPoint& leftTo,
                        const SPoint& rightFrom, const SPoint& rightTo, const QVRGBColor& colour,
                        const QVChannel& alpha);
  // Colour ramps between coloured vertices: vertical or horizontal bands between vertex pairs,
  // or opaque triangles from vertex triples; other modes draw nothing. A primitive of the
  // other kind throws std::bad_variant_access and an index past the vertex list
  // std::out_of_range; what was drawn before stays drawn.
  void DrawGradientMesh(const std::vector<SMeshVertex>& vertices,
                        const std::vector<SMeshPrimitive>& primitives, int32_t mode);

 private:
  // One ring: top, left, right and bottom edges in shades[0..3], each pixel painted once.
  void PaintRing(const SRect& ring, const QVBevelShades& shades, const QVChannel& alpha);
  // The two gradient halves of DrawBevel and DrawGradientBox over `inner`, toward `outer`
  // and `last` from `middle`; the weights divide by the distance to the caller's edges.
  // With `shorten`, the first and last line stop one pixel short of each end.
  void FillBevelGradient(const SRect& edges, const SRect& inner, bool vertical, int32_t step,
                         const QVRGBColor& outer, const QVRGBColor& middle, const QVRGBColor& last,
                         const QVChannel& alpha, bool shorten);
  void DrawMeshBands(const std::vector<SMeshVertex>& vertices, const SMeshPair& pair, bool vertical);
  void DrawMeshTriangle(const std::vector<SMeshVertex>& vertices, const SMeshTriple& triple);

  SPoint m_origin;
  SRect m_clip;
  int32_t m_toneLevel = 0;
  std::array<uint8_t, 256> m_toneTable;
};

}  // namespace Quivane
