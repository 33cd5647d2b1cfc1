#pragma once

#include <cstdint>

#include "raster/draw/QVGraphicContext.h"

namespace Quivane {

struct QVNativeGLContext;

namespace Legacy {
struct SNativeWindow;
}

// The graphic context of views shown through OpenGL: its own rendering context on a child
// item of the view's window, sharing its objects with the master context when one is
// given. Lines, rectangles, coverage, tinted images and direct uploads are drawn; the other
// slots keep the base behaviour (text ends in the coverage slot). Views and the master
// share one thread, so every operation makes this context current first; a context that
// was never created, or whose creation failed, draws nothing.
class QVOpenGLGraphicContext : public QVGraphicContext {
 public:
  QVOpenGLGraphicContext();
  ~QVOpenGLGraphicContext() override;

  // 1 when a context was made on the window's child item (and left current).
  int32_t Init(Legacy::SNativeWindow* window, uint32_t childId);
  // As Init; the new context shares textures and lists with `other`'s.
  int32_t InitShared(Legacy::SNativeWindow* window, uint32_t childId, QVOpenGLGraphicContext& other);
  int32_t IsCreated() const;
  // Deletes the rendering context, leaving none current when it was. 1 when there was
  // nothing to release or it was released.
  int32_t Release();

  // Sizes the viewport to the child item; non-zero when the context is current.
  int32_t BeginDraw();
  // Shows what was drawn.
  void EndDraw();

  void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width, const QVRGBColor& colour,
                const QVChannel& alpha) override;
  // Blending is left as the caller set it: the alpha lands in the target's alpha.
  void FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, const QVRGBColor& colour,
                const QVChannel& alpha) override;
  // The mode and the tone table play no part here.
  void DrawImageToned(int32_t x, int32_t y, const QVVOffscreen::Pointer& image, int32_t sourceX,
                      int32_t sourceY, int32_t width, int32_t height, int32_t mode, const QVRGBColor& tint,
                      const QVChannel& tintAmount, const QVChannel& alpha) override;
  // Kind 1 (the copy that views draw their caches with) uploads the image as
  // DrawImageDirect mode 1; other kinds draw nothing.
  void DrawOffscreen(int32_t x, int32_t y, const QVVOffscreen::Pointer& source, int32_t sourceX,
                     int32_t sourceY, int32_t width, int32_t height, const QVChannel& opacity,
                     int32_t kind) override;
  // No fading of cut sides.
  void DrawMask(int32_t x, int32_t y, const QVVOffscreen::Pointer& mask, int32_t sourceX, int32_t sourceY,
                int32_t width, int32_t height, bool fade, const QVRGBColor& colour,
                const QVChannel& alpha) override;
  // Mode 1 uploads the samples unblended: colour images as they are, one-sample images as
  // gray, nothing for other formats or wider samples. Other modes draw the image with its
  // own alpha, untinted.
  void DrawImageDirect(int32_t x, int32_t y, const QVVOffscreen::Pointer& image, int32_t sourceX,
                       int32_t sourceY, int32_t width, int32_t height, int32_t mode);

  // The native record, for the master's sharing and for tests; null when it could not be made.
  QVNativeGLContext* GetNative() const { return m_native; }

 private:
  int32_t Create(Legacy::SNativeWindow* window, uint32_t childId, QVNativeGLContext* shareWith);
  bool MakeCurrent() const;

  QVNativeGLContext* m_native;
};

}  // namespace Quivane
