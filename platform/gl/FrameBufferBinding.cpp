#include "platform/gl/FrameBufferBinding.h"

#include "platform/gl/QVOpenGLCall.h"

namespace Quivane {

namespace GL = QVOpenGLCall;

bool BindFrameBufferSaving(uint32_t frameBuffer, uint32_t& saved) {
  if (frameBuffer == 0) return false;
  GL::glGetError();
  GLint bound = 0;
  GL::glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  saved = static_cast<uint32_t>(bound);
  if (saved != frameBuffer) GL::glBindFramebufferEXT(GL_FRAMEBUFFER, frameBuffer);
  return GL::glGetError() == GL_NO_ERROR;
}

bool RestoreFrameBufferBinding(uint32_t frameBuffer, uint32_t& saved) {
  if (frameBuffer == 0) return false;
  GL::glGetError();
  if (saved != frameBuffer) GL::glBindFramebufferEXT(GL_FRAMEBUFFER, saved);
  saved = 0;
  return GL::glGetError() == GL_NO_ERROR;
}

}  // namespace Quivane
