#include "platform/gl/EglDisplay.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace Quivane {

namespace {

std::mutex displaysLock;

std::map<std::pair<EGLenum, void*>, std::unique_ptr<EglDisplay>>& Displays() {
  static std::map<std::pair<EGLenum, void*>, std::unique_ptr<EglDisplay>> displays;
  return displays;
}

}  // namespace

EglDisplay* EglDisplay::Open(EGLenum platform, void* native) {
  const std::lock_guard guard(displaysLock);
  auto& displays = Displays();
  const auto key = std::make_pair(platform, native);
  if (auto found = displays.find(key); found != displays.end()) return found->second.get();
  EglDisplay* result = nullptr;
  if (epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_platform_base")) {
    EGLDisplay display = eglGetPlatformDisplayEXT(platform, native, nullptr);
    if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr) == EGL_TRUE) {
      if (eglBindAPI(EGL_OPENGL_API) == EGL_TRUE) {
        result = new EglDisplay(display);
      } else {
        eglTerminate(display);
      }
    }
  }
  // A failed platform is remembered too, so it is not tried again.
  displays.emplace(key, std::unique_ptr<EglDisplay>(result));
  return result;
}

EglDisplay* EglDisplay::GetSurfaceless() { return Open(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY); }

EglDisplay* EglDisplay::GetForX11(void* xDisplay) {
  return xDisplay == nullptr ? nullptr : Open(EGL_PLATFORM_X11_KHR, xDisplay);
}

EGLConfig EglDisplay::ChooseConfig(const SEglConfigRequest& request) const {
  const int32_t channel = request.colorBits / 3;
  const EGLint attributes[] = {EGL_SURFACE_TYPE,
                               request.window ? EGL_WINDOW_BIT : EGLint{0},
                               EGL_RENDERABLE_TYPE,
                               EGL_OPENGL_BIT,
                               EGL_RED_SIZE,
                               channel,
                               EGL_GREEN_SIZE,
                               channel,
                               EGL_BLUE_SIZE,
                               channel,
                               EGL_ALPHA_SIZE,
                               request.alphaBits,
                               EGL_DEPTH_SIZE,
                               request.depthBits,
                               EGL_STENCIL_SIZE,
                               request.stencilBits,
                               EGL_SAMPLE_BUFFERS,
                               request.samples > 0 ? 1 : 0,
                               EGL_SAMPLES,
                               request.samples,
                               EGL_NONE};
  EGLint count = 0;
  if (eglChooseConfig(m_display, attributes, nullptr, 0, &count) != EGL_TRUE || count < 1) return nullptr;
  std::vector<EGLConfig> configs(static_cast<size_t>(count));
  if (eglChooseConfig(m_display, attributes, configs.data(), count, &count) != EGL_TRUE) return nullptr;
  // The best match first; a window takes only a config of its own visual.
  for (EGLint i = 0; i < count; ++i) {
    EGLint visual = 0;
    eglGetConfigAttrib(m_display, configs[i], EGL_NATIVE_VISUAL_ID, &visual);
    if (request.nativeVisual == 0 || visual == request.nativeVisual) return configs[i];
  }
  return nullptr;
}

EGLContext EglDisplay::CreateContext(EGLConfig config, EGLContext share) const {
  const EGLint attributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                               EGL_NONE};
  EGLContext context = eglCreateContext(m_display, config, share, attributes);
  return context == EGL_NO_CONTEXT ? nullptr : context;
}

bool EglDisplay::HasExtension(const char* name) const { return epoxy_has_egl_extension(m_display, name); }

}  // namespace Quivane
