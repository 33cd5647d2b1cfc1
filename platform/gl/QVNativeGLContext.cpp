#include "platform/gl/QVNativeGLContext.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <new>
#include <vector>

#include "platform/api/NativeWindow.h"
#include "platform/api/QVWindowBackEnd.h"
#include "platform/gl/EglDisplay.h"
#include "platform/x11/QVX11BackEnd.h"

namespace Quivane {

using Legacy::QVWindowBackEnd;
using Legacy::QVX11BackEnd;

namespace {

QVX11BackEnd* X11BackEnd() { return dynamic_cast<QVX11BackEnd*>(QVWindowBackEnd::Get()); }

SEglConfigRequest ConfigRequest(const QVGLPixelFormatRequest& request, bool window, int32_t samples) {
  SEglConfigRequest config;
  config.window = window;
  config.colorBits = request.colorBits;
  config.alphaBits = request.alphaBits;
  config.depthBits = request.depthBits;
  config.stencilBits = request.stencilBits;
  config.samples = samples;
  return config;
}

// Four samples first when asked (the multisample probe is this query), then none.
EGLConfig ChooseConfig(const EglDisplay& display, const QVGLPixelFormatRequest& request, bool window,
                       int32_t visual) {
  SEglConfigRequest config = ConfigRequest(request, window, 0);
  config.nativeVisual = visual;
  if (request.multisample != 0) {
    config.samples = 4;
    if (EGLConfig found = display.ChooseConfig(config)) return found;
    config.samples = 0;
  }
  return display.ChooseConfig(config);
}

void DeleteFrameBuffer(QVNativeGLContext& record) {
  if (record.frameBuffer != 0) glDeleteFramebuffers(1, &record.frameBuffer);
  if (record.colorBuffer != 0) glDeleteRenderbuffers(1, &record.colorBuffer);
  if (record.depthBuffer != 0) glDeleteRenderbuffers(1, &record.depthBuffer);
  record.frameBuffer = record.colorBuffer = record.depthBuffer = 0;
  record.bufferWidth = record.bufferHeight = 0;
}

// The headless window: colour and depth-stencil render buffers of the surface's size,
// left bound as the context's drawing target.
bool MakeFrameBuffer(QVNativeGLContext& record, int32_t width, int32_t height) {
  DeleteFrameBuffer(record);
  width = std::max(width, 1);
  height = std::max(height, 1);
  glGetError();
  glGenRenderbuffers(1, &record.colorBuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, record.colorBuffer);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glGenRenderbuffers(1, &record.depthBuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, record.depthBuffer);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glGenFramebuffers(1, &record.frameBuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, record.frameBuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, record.colorBuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, record.depthBuffer);
  record.bufferWidth = width;
  record.bufferHeight = height;
  glViewport(0, 0, width, height);
  return glGetError() == GL_NO_ERROR;
}

// The headless frame buffer's pixels, top row first, handed to the surface.
void PresentFrameBuffer(const QVNativeGLContext& record) {
  const int32_t width = record.bufferWidth;
  const int32_t height = record.bufferHeight;
  std::vector<uint8_t> pixels(size_t(width) * height * 4);
  GLint bound = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &bound);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, record.frameBuffer);
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
  glPopClientAttrib();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(bound));
  const size_t rowBytes = size_t(width) * 4;
  for (int32_t i = 0; i < height / 2; ++i) {
    std::swap_ranges(pixels.begin() + i * rowBytes, pixels.begin() + (i + 1) * rowBytes,
                     pixels.begin() + (height - 1 - i) * rowBytes);
  }
  if (QVWindowBackEnd* backEnd = QVWindowBackEnd::Get()) {
    backEnd->Present(record.surface, Legacy::SSurfacePixels{pixels.data(), width, height, width * 4}, 0, 0);
  }
}

int32_t SetupOnX11(QVNativeGLContext& record, QVX11BackEnd& x11, const QVGLPixelFormatRequest& request,
                   EGLContext share) {
  EglDisplay* display = EglDisplay::GetForX11(x11.GetDisplay());
  const ::Window window = x11.GetXWindow(record.surface);
  XWindowAttributes attributes{};
  if (display == nullptr || window == 0 || XGetWindowAttributes(x11.GetDisplay(), window, &attributes) == 0) {
    return 0;
  }
  EGLConfig config =
      ChooseConfig(*display, request, true, static_cast<int32_t>(XVisualIDFromVisual(attributes.visual)));
  if (config == nullptr) return 0;
  record.display = display->Get();
  record.windowSurface = eglCreateWindowSurface(record.display, config, window, nullptr);
  if (record.windowSurface == EGL_NO_SURFACE) return 0;
  record.context = display->CreateContext(config, share);
  return record.context != nullptr ? 1 : 0;
}

int32_t SetupHeadless(QVNativeGLContext& record, const QVGLPixelFormatRequest& request, EGLContext share) {
  EglDisplay* display = EglDisplay::GetSurfaceless();
  if (display == nullptr) return 0;
  EGLConfig config = ChooseConfig(*display, request, false, 0);
  if (config == nullptr) return 0;
  record.display = display->Get();
  record.context = display->CreateContext(config, share);
  return record.context != nullptr ? 1 : 0;
}

}  // namespace

QVNativeGLContext* QVNativeGLContext::Create() { return new (std::nothrow) QVNativeGLContext(); }

void QVNativeGLContext::Delete(QVNativeGLContext* record) {
  DestroyContext(record);
  delete record;
}

int32_t QVNativeGLContext::DestroyContext(QVNativeGLContext* record) {
  if (record == nullptr) return 0;
  if (record->context != EGL_NO_CONTEXT) {
    // The headless frame buffer is deleted in its own context; another context that was
    // current is current again afterwards, this one is current no longer.
    const EGLDisplay display = eglGetCurrentDisplay();
    const EGLContext current = eglGetCurrentContext();
    const EGLSurface draw = eglGetCurrentSurface(EGL_DRAW);
    const EGLSurface read = eglGetCurrentSurface(EGL_READ);
    if (record->frameBuffer != 0 && MakeCurrent(record) != 0) DeleteFrameBuffer(*record);
    if (current != EGL_NO_CONTEXT && current != record->context) {
      eglMakeCurrent(display, draw, read, current);
    } else {
      eglMakeCurrent(record->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    if (eglDestroyContext(record->display, record->context) != EGL_TRUE) return 0;
  }
  if (record->windowSurface != EGL_NO_SURFACE) eglDestroySurface(record->display, record->windowSurface);
  *record = QVNativeGLContext{};
  return 1;
}

int32_t QVNativeGLContext::IsValid(const QVNativeGLContext* record) {
  return record != nullptr ? record->valid : 0;
}

int32_t QVNativeGLContext::MakeCurrent(QVNativeGLContext* record) {
  if (IsValid(record) == 0) return 0;
  return eglMakeCurrent(record->display, record->windowSurface, record->windowSurface, record->context) ==
                 EGL_TRUE
             ? 1
             : 0;
}

int32_t QVNativeGLContext::IsCurrent(const QVNativeGLContext* record) {
  return IsValid(record) != 0 && eglGetCurrentContext() == record->context &&
                 eglGetCurrentSurface(EGL_DRAW) == record->windowSurface
             ? 1
             : 0;
}

int32_t QVNativeGLContext::SwapBuffers(QVNativeGLContext* record) {
  if (IsCurrent(record) == 0) return 0;
  if (record->windowSurface != EGL_NO_SURFACE) {
    return eglSwapBuffers(record->display, record->windowSurface) == EGL_TRUE ? 1 : 0;
  }
  glFinish();
  PresentFrameBuffer(*record);
  return 1;
}

void QVNativeGLContext::GetClientSize(const QVNativeGLContext* record, int32_t& width, int32_t& height) {
  width = 0;
  height = 0;
  QVWindowBackEnd* backEnd = QVWindowBackEnd::Get();
  if (record == nullptr || record->surface == 0 || backEnd == nullptr) return;
  const SRect frame = backEnd->GetSurfaceFrame(record->surface);
  width = frame.GetWidth();
  height = frame.GetHeight();
}

int32_t QVNativeGLContext::Setup(QVNativeGLContext* record, uint64_t surface,
                                 const QVGLPixelFormatRequest* request, QVNativeGLContext* shareWith) {
  if (record == nullptr || surface == 0) return 0;
  DestroyContext(record);
  const QVGLPixelFormatRequest effective = request != nullptr ? *request : QVGLPixelFormatRequest{};
  record->surface = surface;
  // Objects are shared when the context is made: later sharing does not exist in EGL.
  const EGLContext share = IsValid(shareWith) != 0 ? shareWith->context : EGL_NO_CONTEXT;
  QVX11BackEnd* x11 = X11BackEnd();
  const int32_t made =
      x11 != nullptr ? SetupOnX11(*record, *x11, effective, share) : SetupHeadless(*record, effective, share);
  record->valid = made;
  if (made == 0 || MakeCurrent(record) == 0) {
    DestroyContext(record);
    return 0;
  }
  if (x11 == nullptr) {
    int32_t width = 0;
    int32_t height = 0;
    GetClientSize(record, width, height);
    if (!MakeFrameBuffer(*record, width, height)) {
      DestroyContext(record);
      return 0;
    }
  }
  return 1;
}

int32_t QVNativeGLContext::SetupOnChild(QVNativeGLContext* record, Legacy::SNativeWindow* window,
                                        uint32_t controlId, const QVGLPixelFormatRequest* request,
                                        QVNativeGLContext* shareWith) {
  if (window == nullptr || window->handle == 0) return 0;
  const auto control = window->controls.find(controlId);
  if (control == window->controls.end() || control->second.surface == 0) return 0;
  return Setup(record, control->second.surface, request, shareWith);
}

void QVNativeGLContext::SetViewport(QVNativeGLContext* record, int32_t width, int32_t height) {
  if (MakeCurrent(record) == 0) return;
  // The headless window follows the size it is given.
  if (record->frameBuffer != 0 && (width != record->bufferWidth || height != record->bufferHeight)) {
    MakeFrameBuffer(*record, width, height);
  }
  glViewport(0, 0, width, height);
  glFlush();
}

}  // namespace Quivane
