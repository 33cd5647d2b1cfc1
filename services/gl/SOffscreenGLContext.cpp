#include "services/gl/SOffscreenGLContext.h"

#include <epoxy/gl.h>

#include <new>

#include "platform/gl/EglDisplay.h"

namespace Quivane {

namespace {

constexpr int32_t kFrameBufferMode = 0;
constexpr int32_t kPbufferMode = 1;

bool IsRefused(const SOffscreenGLContext& record, int32_t mode) {
  return (record.refusedModes & (1 << mode)) != 0;
}

// What is current now, to be made current again later.
struct SCurrentContext {
  EGLDisplay display = eglGetCurrentDisplay();
  EGLContext context = eglGetCurrentContext();
  EGLSurface draw = eglGetCurrentSurface(EGL_DRAW);
  EGLSurface read = eglGetCurrentSurface(EGL_READ);

  void Restore() const {
    if (context != EGL_NO_CONTEXT) {
      eglMakeCurrent(display, draw, read, context);
    } else if (EGLDisplay any = eglGetCurrentDisplay(); any != EGL_NO_DISPLAY) {
      eglMakeCurrent(any, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
  }
};

EGLContext ShareContext(const SOffscreenGLContext* shareWith, EGLDisplay display) {
  return shareWith != nullptr && shareWith->valid != 0 && shareWith->display == display ? shareWith->glContext
                                                                                        : EGL_NO_CONTEXT;
}

void DestroyContext(SOffscreenGLContext& record) {
  if (record.glContext != EGL_NO_CONTEXT) eglDestroyContext(record.display, record.glContext);
  if (record.pbuffer != EGL_NO_SURFACE) eglDestroySurface(record.display, record.pbuffer);
  record.glContext = EGL_NO_CONTEXT;
  record.pbuffer = EGL_NO_SURFACE;
}

// A surfaceless context drawing into a frame buffer of the target's size.
bool MakeFrameBufferTarget(SOffscreenGLContext& record, EglDisplay& display, EGLContext share) {
  EGLConfig config = display.ChooseConfig(SEglConfigRequest{});
  if (config == nullptr) return false;
  record.glContext = display.CreateContext(config, share);
  if (record.glContext == nullptr) return false;
  if (eglMakeCurrent(display.Get(), EGL_NO_SURFACE, EGL_NO_SURFACE, record.glContext) != EGL_TRUE ||
      !record.frameBuffer.Create() || !record.frameBuffer.CreateRenderBuffers(record.width, record.height) ||
      !record.frameBuffer.AttachRenderBuffers()) {
    record.frameBuffer.Release();
    eglMakeCurrent(display.Get(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    DestroyContext(record);
    return false;
  }
  glViewport(0, 0, record.width, record.height);
  return true;
}

EGLConfig ChoosePbufferConfig(EGLDisplay display) {
  const EGLint attributes[] = {EGL_SURFACE_TYPE,
                               EGL_PBUFFER_BIT,
                               EGL_RENDERABLE_TYPE,
                               EGL_OPENGL_BIT,
                               EGL_RED_SIZE,
                               8,
                               EGL_GREEN_SIZE,
                               8,
                               EGL_BLUE_SIZE,
                               8,
                               EGL_ALPHA_SIZE,
                               8,
                               EGL_DEPTH_SIZE,
                               24,
                               EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (eglChooseConfig(display, attributes, &config, 1, &count) != EGL_TRUE || count == 0) return nullptr;
  return config;
}

bool MakePbufferTarget(SOffscreenGLContext& record, EglDisplay& display, EGLContext share) {
  EGLConfig config = ChoosePbufferConfig(display.Get());
  if (config == nullptr) return false;
  const EGLint size[] = {EGL_WIDTH, record.width, EGL_HEIGHT, record.height, EGL_NONE};
  record.pbuffer = eglCreatePbufferSurface(display.Get(), config, size);
  if (record.pbuffer != EGL_NO_SURFACE) record.glContext = display.CreateContext(config, share);
  if (record.glContext == nullptr ||
      eglMakeCurrent(display.Get(), record.pbuffer, record.pbuffer, record.glContext) != EGL_TRUE) {
    DestroyContext(record);
    return false;
  }
  glViewport(0, 0, record.width, record.height);
  return true;
}

}  // namespace

SOffscreenGLContext* CreateOffscreenGLContext() { return new (std::nothrow) SOffscreenGLContext(); }

int32_t MakeOffscreenGLContext(SOffscreenGLContext* record, SOffscreenGLContext* shareWith, int32_t width,
                               int32_t height) {
  if (record == nullptr || record->valid != 0 || width <= 0 || height <= 0) return 0;
  EglDisplay* display = EglDisplay::GetSurfaceless();
  if (display == nullptr) return 0;
  const SCurrentContext previous;
  record->width = width;
  record->height = height;
  record->display = display->Get();
  const EGLContext share = ShareContext(shareWith, display->Get());
  int32_t mode = -1;
  if (!IsRefused(*record, kFrameBufferMode) && MakeFrameBufferTarget(*record, *display, share)) {
    mode = kFrameBufferMode;
  } else if (!IsRefused(*record, kPbufferMode) && MakePbufferTarget(*record, *display, share)) {
    mode = kPbufferMode;
  }
  // The software bitmap method has no counterpart here: it fails.
  previous.Restore();
  if (mode < 0) {
    record->display = EGL_NO_DISPLAY;
    return 0;
  }
  record->mode = mode;
  record->valid = 1;
  return 1;
}

void BeginOffscreenGL(SOffscreenGLContext* record) {
  if (record == nullptr || record->valid == 0) return;
  const SCurrentContext previous;
  record->previousDisplay = previous.display;
  record->previousContext = previous.context;
  record->previousDraw = previous.draw;
  record->previousRead = previous.read;
  eglMakeCurrent(record->display, record->pbuffer, record->pbuffer, record->glContext);
  if (record->mode == kFrameBufferMode) record->frameBuffer.Bind();
}

void EndOffscreenGL(SOffscreenGLContext* record) {
  if (record == nullptr || record->valid == 0) return;
  if (record->mode == kFrameBufferMode) record->frameBuffer.Unbind();
  SCurrentContext previous;
  previous.display = record->previousDisplay;
  previous.context = record->previousContext;
  previous.draw = record->previousDraw;
  previous.read = record->previousRead;
  previous.Restore();
  record->previousContext = EGL_NO_CONTEXT;
}

void ReleaseOffscreenGL(SOffscreenGLContext* record) {
  if (record == nullptr || record->valid == 0) return;
  const SCurrentContext previous;
  if (record->mode == kFrameBufferMode &&
      eglMakeCurrent(record->display, EGL_NO_SURFACE, EGL_NO_SURFACE, record->glContext) == EGL_TRUE) {
    record->frameBuffer.Release();
  }
  eglMakeCurrent(record->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (previous.context != record->glContext) previous.Restore();
  DestroyContext(*record);
  record->valid = 0;
  record->mode = -1;
}

void FreeOffscreenGLContext(SOffscreenGLContext* record) { delete record; }

}  // namespace Quivane
