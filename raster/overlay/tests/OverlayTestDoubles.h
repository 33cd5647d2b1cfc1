#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "appcore/QVVault.h"
#include "raster/OffscreenDraw.h"
#include "raster/OffscreenFill.h"
#include "raster/draw/QVGraphicContext.h"
#include "raster/draw/tests/RecordingGraphicContext.h"
#include "raster/overlay/OffscreenContextMaker.h"
#include "raster/overlay/QVCanvasView.h"
#include "raster/overlay/QVCursorWindow.h"

namespace Quivane {

// A canvas view whose answers the test sets and whose repaint requests it records.
class FakeCanvasView : public QVCanvasView {
 public:
  QVVault valueStore;
  uint32_t DispatchEvent(QVEvent&) override { return 0; }
  void LoadFromResource(QVResourceRecord&, const std::shared_ptr<QVResourceLookup>&) override {}
  QVVault& GetValueStore() override { return valueStore; }
  SRect GetBounds() const override { return bounds; }
  void InvalidateRect(const SRect& rect) override { invalidated.push_back(rect); }
  bool IsOnScreen() const override { return onScreen; }
  SPoint ViewToScreen(SPoint p) const override { return SPoint{p.x + screenOffset.x, p.y + screenOffset.y}; }
  SPoint ScreenToView(SPoint p) const override { return SPoint{p.x - screenOffset.x, p.y - screenOffset.y}; }
  SCanvasDisplayRecord GetDisplayRecord() const override { return display; }
  SCanvasMatrix GetCanvasToViewMatrix() const override { return matrix; }
  SPoint GetScrollOffset() const override { return scroll; }
  SRect GetVisibleCanvasRect() const override { return visibleCanvas; }
  double GetZoomPercent() const override { return zoomPercent; }
  void RefreshCanvasRect(const SRect& rect) override { refreshed.push_back(rect); }
  void RenderCanvasRectNow(const SRect& rect) override { rendered.push_back(rect); }

  SRect bounds{0, 0, 100, 80};
  bool onScreen = true;
  SPoint screenOffset{100, 200};
  SCanvasDisplayRecord display;
  SCanvasMatrix matrix;
  SPoint scroll;
  SRect visibleCanvas;
  double zoomPercent = 100.0;
  std::vector<SRect> invalidated;
  std::vector<SRect> refreshed;
  std::vector<SRect> rendered;
};

// The recording context with the slots overlays end in.
class OverlayRecordingContext : public RecordingGraphicContext {
 public:
  struct SSegmentsCall {
    std::vector<SLineSegment> segments;
    SRect bounds;
    int32_t width = 0;
    uint8_t red = 0;
    uint8_t alpha = 0;
    SRect clip;
  };
  struct SImageCall {
    SPoint at;
    QVVOffscreen* image = nullptr;
    SPoint source;
    SSize size;
    uint8_t red = 0;  // of the colour, or the alpha of a copy
    int32_t mode = 0;
  };

  void DrawSegments(const std::vector<SLineSegment>& list, const SRect& bounds, int32_t width,
                    const QVRGBColor& colour, const QVChannel& alpha) override {
    segments.push_back({list, bounds, width, colour.GetRed8(), alpha.Get8(), GetClipRect()});
  }
  void DrawMaskColour(int32_t x, int32_t y, const QVVOffscreen::Pointer& mask, int32_t sourceX,
                      int32_t sourceY, int32_t width, int32_t height, const QVRGBColor& colour,
                      int32_t mode) override {
    maskColours.push_back({{x, y}, mask.get(), {sourceX, sourceY}, {width, height}, colour.GetRed8(), mode});
  }
  void DrawOffscreen(int32_t x, int32_t y, const QVVOffscreen::Pointer& source, int32_t sourceX,
                     int32_t sourceY, int32_t width, int32_t height, const QVChannel& opacity,
                     int32_t mode) override {
    copies.push_back({{x, y}, source.get(), {sourceX, sourceY}, {width, height}, opacity.Get8(), mode});
  }

  std::vector<SSegmentsCall> segments;
  std::vector<SImageCall> maskColours;
  std::vector<SImageCall> copies;
};

// Hands out recording contexts. The code under test owns each context and drops it after
// drawing, so a context hands what it recorded to the maker when it is destroyed.
class RecordingContextMaker {
 public:
  struct SMade {
    QVVOffscreen* target = nullptr;
    SRect clip;
    std::vector<RecordingGraphicContext::SLine> lines;
    std::vector<RecordingGraphicContext::SFill> fills;
    std::vector<OverlayRecordingContext::SSegmentsCall> segments;
  };

  OffscreenContextMaker Maker() {
    return
        [this](const QVVOffscreen::Pointer& target) { return std::make_unique<SinkContext>(*this, target); };
  }

  std::vector<SMade> made;

 private:
  class SinkContext : public OverlayRecordingContext {
   public:
    SinkContext(RecordingContextMaker& owner, const QVVOffscreen::Pointer& target)
        : m_owner(owner), m_target(target) {}
    ~SinkContext() override {
      m_owner.made.push_back({m_target.get(), GetClipRect(), lines, fills, segments});
    }

   private:
    RecordingContextMaker& m_owner;
    QVVOffscreen::Pointer m_target;  // kept alive for the record's pointer
  };
};

// Writes real pixels for the few slots overlays use, through the offscreen routines: enough to
// check what ends up on screen. Colour images with 1-byte samples; origin (0, 0).
class PixelContext : public QVGraphicContext {
 public:
  explicit PixelContext(QVVOffscreen::Pointer target) : m_target(std::move(target)) {
    SetClipRect(m_target->GetBounds());
  }

  void FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, const QVRGBColor& colour,
                const QVChannel& alpha) override {
    SRect rect{left, top, right, bottom};
    if (rect.Intersect(GetClipRect()) == 0) return;
    FillOffscreenRect(*m_target, rect, colour, alpha.Get8() == 255 ? nullptr : &alpha);
  }
  void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t, const QVRGBColor& colour,
                const QVChannel& alpha) override {
    DrawOffscreenLine(*m_target, x1, y1, x2, y2, colour, alpha.Get8() == 255 ? nullptr : &alpha);
  }
  void DrawSegments(const std::vector<SLineSegment>& list, const SRect&, int32_t width,
                    const QVRGBColor& colour, const QVChannel& alpha) override {
    for (const SLineSegment& s : list) DrawLine(s.x1, s.y1, s.x2, s.y2, width, colour, alpha);
  }
  void DrawMaskColour(int32_t x, int32_t y, const QVVOffscreen::Pointer& mask, int32_t sourceX,
                      int32_t sourceY, int32_t width, int32_t height, const QVRGBColor& colour,
                      int32_t mode) override {
    if (mode == 3) InvertColorThroughMask(*m_target, x, y, width, height, *mask, sourceX, sourceY, colour);
  }

 private:
  QVVOffscreen::Pointer m_target;
};

inline OffscreenContextMaker PixelContextMaker() {
  return [](const QVVOffscreen::Pointer& target) { return std::make_unique<PixelContext>(target); };
}

// A cursor window that records what it was asked; it starts as the maker contract says.
class RecordingCursorWindow : public QVCursorWindow {
 public:
  explicit RecordingCursorWindow(CursorWindowPainter paint) : painter(std::move(paint)) {}

  void SetVisible(bool show) override {
    visible = show;
    visibility.push_back(show);
  }
  bool IsVisible() const override { return visible; }
  SRect GetFrame() const override { return frame; }
  void SetFrame(const SRect& rect) override {
    frame = rect;
    frames.push_back(rect);
  }
  void SetStoredSize(const SSize& size) override { storedSizes.push_back(size); }
  void Close() override { closed = true; }

  CursorWindowPainter painter;
  bool visible = false;
  SRect frame{0, 0, 1, 1};
  std::vector<bool> visibility;
  std::vector<SRect> frames;
  std::vector<SSize> storedSizes;
  bool closed = false;
};

}  // namespace Quivane
