#pragma once

#include <epoxy/egl.h>

#include <cstdint>

namespace Quivane {

// What a context's frame buffer must hold.
struct SEglConfigRequest {
  bool window = false;  // drawable on a native window, else surfaceless
  int32_t colorBits = 24;
  int32_t alphaBits = 8;
  int32_t depthBits = 24;
  int32_t stencilBits = 8;
  int32_t samples = 0;       // 0: no multisampling
  int32_t nativeVisual = 0;  // for a window: the visual id its configs must have; 0 any
};

// One initialised EGL display per platform for the whole run, with desktop OpenGL bound.
// Displays are got through eglGetPlatformDisplayEXT: libepoxy's eglGetPlatformDisplay
// aborts when no display exists yet.
class EglDisplay {
 public:
  // Null when the platform or desktop OpenGL is not available.
  static EglDisplay* GetSurfaceless();
  static EglDisplay* GetForX11(void* xDisplay);

  EGLDisplay Get() const { return m_display; }
  // Null when no config matches.
  EGLConfig ChooseConfig(const SEglConfigRequest& request) const;
  // A compatibility-profile context sharing objects with `share` (or none); null on failure.
  EGLContext CreateContext(EGLConfig config, EGLContext share) const;
  bool HasExtension(const char* name) const;

  EglDisplay(const EglDisplay&) = delete;
  EglDisplay& operator=(const EglDisplay&) = delete;

 private:
  explicit EglDisplay(EGLDisplay display) : m_display(display) {}
  static EglDisplay* Open(EGLenum platform, void* native);

  EGLDisplay m_display = EGL_NO_DISPLAY;
};

}  // namespace Quivane
