#include "platform/gl/QVOpenGLMultisampleFrameBuffer.h"

#include <algorithm>

#include "platform/gl/FrameBufferBinding.h"
#include "platform/gl/QVOpenGLCall.h"
#include "platform/gl/QVOpenGLFrameBuffer.h"

namespace Quivane {

namespace GL = QVOpenGLCall;

QVOpenGLMultisampleFrameBuffer::~QVOpenGLMultisampleFrameBuffer() { Release(); }

bool QVOpenGLMultisampleFrameBuffer::CreateWithSamples(int32_t width, int32_t height, int32_t samples,
                                                       bool withStencil) {
  Release();
  if (!GL::IsMultisampleFrameBufferSupported()) return false;
  GL::glGetError();
  GLint maxSamples = 0;
  GL::glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  m_samples = std::min(samples, static_cast<int32_t>(maxSamples));
  GL::glGenRenderbuffersEXT(1, &m_colorRenderBuffer);
  GL::glBindRenderbufferEXT(GL_RENDERBUFFER, m_colorRenderBuffer);
  GL::glRenderbufferStorageMultisampleEXT(GL_RENDERBUFFER, m_samples, GL_RGBA, width, height);
  GL::glGenRenderbuffersEXT(1, &m_depthRenderBuffer);
  GL::glBindRenderbufferEXT(GL_RENDERBUFFER, m_depthRenderBuffer);
  GL::glRenderbufferStorageMultisampleEXT(
      GL_RENDERBUFFER, m_samples, withStencil ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT24, width, height);
  GL::glBindRenderbufferEXT(GL_RENDERBUFFER, 0);
  GL::glGenFramebuffersEXT(1, &m_frameBuffer);
  GL::glBindFramebufferEXT(GL_FRAMEBUFFER, m_frameBuffer);
  GL::glFramebufferRenderbufferEXT(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                   m_colorRenderBuffer);
  GL::glFramebufferRenderbufferEXT(GL_FRAMEBUFFER,
                                   withStencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                   GL_RENDERBUFFER, m_depthRenderBuffer);
  if (GL::glGetError() != GL_NO_ERROR) {
    Release();
    return false;
  }
  m_width = width;
  m_height = height;
  return true;
}

bool QVOpenGLMultisampleFrameBuffer::Create(int32_t width, int32_t height, bool withStencil) {
  return CreateWithSamples(width, height, 4, withStencil);
}

bool QVOpenGLMultisampleFrameBuffer::Bind() { return BindFrameBufferSaving(m_frameBuffer, m_savedBinding); }

bool QVOpenGLMultisampleFrameBuffer::Unbind() {
  return RestoreFrameBufferBinding(m_frameBuffer, m_savedBinding);
}

bool QVOpenGLMultisampleFrameBuffer::ResolveTo(const QVOpenGLFrameBuffer& target) {
  if (m_frameBuffer == 0 || target.GetFrameBuffer() == 0) return false;
  GL::glGetError();
  GL::glBindFramebufferEXT(GL_FRAMEBUFFER, 0);
  GL::glBindFramebufferEXT(GL_READ_FRAMEBUFFER, m_frameBuffer);
  GL::glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER, target.GetFrameBuffer());
  GL::glBlitFramebufferEXT(0, 0, m_width, m_height, 0, 0, m_width, m_height,
                           GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  GL::glBindFramebufferEXT(GL_READ_FRAMEBUFFER, 0);
  GL::glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER, 0);
  return GL::glGetError() == GL_NO_ERROR;
}

void QVOpenGLMultisampleFrameBuffer::Release() {
  if (m_frameBuffer != 0) GL::glDeleteFramebuffersEXT(1, &m_frameBuffer);
  if (m_colorRenderBuffer != 0) GL::glDeleteRenderbuffersEXT(1, &m_colorRenderBuffer);
  if (m_depthRenderBuffer != 0) GL::glDeleteRenderbuffersEXT(1, &m_depthRenderBuffer);
  m_frameBuffer = 0;
  m_colorRenderBuffer = 0;
  m_depthRenderBuffer = 0;
  m_savedBinding = 0;
  m_samples = 0;
  m_width = 0;
  m_height = 0;
}

}  // namespace Quivane
