#pragma once

#include <epoxy/egl.h>

#include <cstdint>

#include "appcore/SRect.h"

namespace Quivane {

class QVChannel;
class QVGraphicContext;
class QVRGBColor;
class QVVOffscreen;

namespace Legacy {
struct SNativeWindow;
}

// What a caller asks of a window's frame buffer.
struct QVGLPixelFormatRequest {
  int32_t doubleBuffer = 0;
  int32_t gdiSupport = 0;  // no meaning here: kept for the callers that pass it
  int32_t multisample = 0;
  uint8_t colorBits = 24;
  uint8_t alphaBits = 8;
  uint8_t depthBits = 24;
  uint8_t stencilBits = 8;
};

// The OpenGL context of one window surface. On X11 it renders to an EGL window surface of
// the surface's X window; on the headless back end to a frame buffer of the surface's size
// on a surfaceless context, which SwapBuffers hands to the surface. Every window's context
// shares objects with the master context given at set-up. The operations are plain
// functions on the record; each tolerates a null record. The drawing operations work in
// window pixels (y downwards), through the graphic context's origin and clip.
struct QVNativeGLContext {
  int32_t valid = 0;
  uint64_t surface = 0;
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  EGLSurface windowSurface = EGL_NO_SURFACE;  // none on the headless back end
  uint32_t frameBuffer = 0;                   // the headless stand-in for the window
  uint32_t colorBuffer = 0;
  uint32_t depthBuffer = 0;
  int32_t bufferWidth = 0;
  int32_t bufferHeight = 0;

  static QVNativeGLContext* Create();
  static void Delete(QVNativeGLContext* record);
  // 1 done (also without a context), 0 for a null record. Leaves no context current when
  // this one was.
  static int32_t DestroyContext(QVNativeGLContext* record);
  static int32_t IsValid(const QVNativeGLContext* record);
  static int32_t MakeCurrent(QVNativeGLContext* record);
  static int32_t IsCurrent(const QVNativeGLContext* record);
  // 0 when this context is not the current one.
  static int32_t SwapBuffers(QVNativeGLContext* record);
  static void GetClientSize(const QVNativeGLContext* record, int32_t& width, int32_t& height);
  // Makes a context for the surface, 4 samples first when multisampling is asked, then
  // none; it shares objects with `shareWith` and is left current. 0 on failure.
  static int32_t Setup(QVNativeGLContext* record, uint64_t surface, const QVGLPixelFormatRequest* request,
                       QVNativeGLContext* shareWith);
  static int32_t SetupOnChild(QVNativeGLContext* record, Legacy::SNativeWindow* window, uint32_t controlId,
                              const QVGLPixelFormatRequest* request, QVNativeGLContext* shareWith);
  static void SetViewport(QVNativeGLContext* record, int32_t width, int32_t height);

  static void DrawLine(QVNativeGLContext* record, const QVGraphicContext& gc, int32_t x1, int32_t y1,
                       int32_t x2, int32_t y2, int32_t lineWidth, const QVRGBColor& color,
                       const QVChannel& alpha);
  static void FillRect(QVNativeGLContext* record, const QVGraphicContext& gc, int32_t left, int32_t top,
                       int32_t right, int32_t bottom, const QVRGBColor& color, const QVChannel& alpha);
  // The single channel of an 8-bit one-channel offscreen as the coverage of one colour.
  static void DrawMask(QVNativeGLContext* record, const QVGraphicContext& gc, int32_t x, int32_t y,
                       QVVOffscreen& mask, int32_t sourceX, int32_t sourceY, int32_t width, int32_t height,
                       const QVRGBColor& color, const QVChannel& alpha);
  // An 8-bit colour offscreen with its alpha, mixed toward the tint colour by `tintAmount`;
  // the destination alpha becomes opaque where it is drawn.
  static void DrawImageTinted(QVNativeGLContext* record, const QVGraphicContext& gc, int32_t x, int32_t y,
                              QVVOffscreen& image, int32_t sourceX, int32_t sourceY, int32_t width,
                              int32_t height, const QVRGBColor& tint, const QVChannel& tintAmount,
                              const QVChannel& alpha);
  // The grey or colour plane of an 8-bit offscreen, unchanged.
  static void DrawOffscreen(QVNativeGLContext* record, const QVGraphicContext& gc, int32_t x, int32_t y,
                            QVVOffscreen& image, int32_t sourceX, int32_t sourceY, int32_t width,
                            int32_t height);

  // The frame of 2D drawing: window pixels, the clip as scissor. Always paired; End2D
  // restores every matrix and attribute Begin2D changed.
  static void Begin2D(QVNativeGLContext* record, const QVGraphicContext& gc);
  static void End2D(QVNativeGLContext* record);
};

// Cuts a blit of width x height from (sourceX, sourceY) to (x, y) to the visible part of
// the viewport; true when something is left.
bool FitBlitRect(int32_t x, int32_t y, int32_t sourceX, int32_t sourceY, int32_t width, int32_t height,
                 const SRect& viewport, SRect& destination, SRect& source);

}  // namespace Quivane
