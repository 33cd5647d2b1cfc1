#pragma once

#include <epoxy/egl.h>

#include <cstdint>

#include "platform/gl/QVOpenGLFrameBuffer.h"

namespace Quivane {

// A hidden OpenGL render target of a fixed size, made the best way the machine offers:
// a frame buffer in a surfaceless context (mode 0), else a pbuffer (mode 1); the software
// bitmap method (mode 2) is not offered here and fails. Plain record, made and freed by
// the functions below; each of them ignores a null record and one that is not valid.
struct SOffscreenGLContext {
  int32_t valid = 0;
  int32_t mode = -1;  // -1 not made
  // Bit (1 << mode) for each method that making must not try, for machines (and tests)
  // where a method is known to be unusable.
  int32_t refusedModes = 0;
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext glContext = EGL_NO_CONTEXT;
  EGLSurface pbuffer = EGL_NO_SURFACE;  // mode 1
  int32_t width = 0;
  int32_t height = 0;
  QVOpenGLFrameBuffer frameBuffer;  // mode 0: colour and depth of the target's size

  // The context that was current before BeginOffscreenGL, current again after EndOffscreenGL.
  EGLDisplay previousDisplay = EGL_NO_DISPLAY;
  EGLContext previousContext = EGL_NO_CONTEXT;
  EGLSurface previousDraw = EGL_NO_SURFACE;
  EGLSurface previousRead = EGL_NO_SURFACE;
};

// An empty record (not valid, mode -1); null when it cannot be allocated.
SOffscreenGLContext* CreateOffscreenGLContext();
// Tries the methods in order for a target of width x height, sharing objects with
// `shareWith` when that is valid; 1 at the first success, 0 when all fail (what a failing
// method made is released). The context current before is current again afterwards.
int32_t MakeOffscreenGLContext(SOffscreenGLContext* record, SOffscreenGLContext* shareWith, int32_t width,
                               int32_t height);
// Makes the target current (mode 0 binding its frame buffer), remembering what was current.
void BeginOffscreenGL(SOffscreenGLContext* record);
// Gives the frame buffer binding back and makes the remembered context current again.
void EndOffscreenGL(SOffscreenGLContext* record);
// Frees what the method made and the context; the record is no longer valid.
void ReleaseOffscreenGL(SOffscreenGLContext* record);
// Deletes the record (its frame buffer objects are to be released before).
void FreeOffscreenGLContext(SOffscreenGLContext* record);

}  // namespace Quivane
