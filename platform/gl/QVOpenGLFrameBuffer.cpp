#include "platform/gl/QVOpenGLFrameBuffer.h"

#include "platform/gl/FrameBufferBinding.h"
#include "platform/gl/QVOpenGLCall.h"

namespace Quivane {

namespace GL = QVOpenGLCall;

QVOpenGLFrameBuffer::~QVOpenGLFrameBuffer() { Release(); }

bool QVOpenGLFrameBuffer::Create() {
  Release();
  if (!GL::IsFrameBufferSupported()) return false;
  GL::glGetError();
  GL::glGenFramebuffersEXT(1, &m_frameBuffer);
  if (GL::glGetError() != GL_NO_ERROR) {
    if (m_frameBuffer != 0) GL::glDeleteFramebuffersEXT(1, &m_frameBuffer);
    m_frameBuffer = 0;
    return false;
  }
  return m_frameBuffer != 0;
}

bool QVOpenGLFrameBuffer::CreateRenderBuffers(int32_t width, int32_t height) {
  GL::glGetError();
  GL::glGenRenderbuffersEXT(1, &m_colorRenderBuffer);
  GL::glBindRenderbufferEXT(GL_RENDERBUFFER, m_colorRenderBuffer);
  GL::glRenderbufferStorageEXT(GL_RENDERBUFFER, GL_RGBA, width, height);
  GL::glGenRenderbuffersEXT(1, &m_depthRenderBuffer);
  GL::glBindRenderbufferEXT(GL_RENDERBUFFER, m_depthRenderBuffer);
  GL::glRenderbufferStorageEXT(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  GL::glBindRenderbufferEXT(GL_RENDERBUFFER, 0);
  if (GL::glGetError() != GL_NO_ERROR) {
    Release();
    return false;
  }
  m_width = width;
  m_height = height;
  return true;
}

bool QVOpenGLFrameBuffer::AttachRenderBuffers() {
  if (m_frameBuffer == 0) return false;
  GL::glGetError();
  GL::glBindFramebufferEXT(GL_FRAMEBUFFER, m_frameBuffer);
  GL::glFramebufferRenderbufferEXT(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                   m_colorRenderBuffer);
  GL::glFramebufferRenderbufferEXT(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depthRenderBuffer);
  GL::glBindFramebufferEXT(GL_FRAMEBUFFER, 0);
  if (GL::glGetError() != GL_NO_ERROR) {
    Release();
    return false;
  }
  return true;
}

bool QVOpenGLFrameBuffer::AttachTexture(uint32_t attachment, uint32_t texture) {
  if (!Bind()) return false;
  GL::glGetError();
  GL::glFramebufferTexture2DEXT(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture, 0);
  const bool attached = GL::glGetError() == GL_NO_ERROR;
  return Unbind() && attached;
}

bool QVOpenGLFrameBuffer::AttachColorTexture(uint32_t texture) {
  return AttachTexture(GL_COLOR_ATTACHMENT0, texture);
}

bool QVOpenGLFrameBuffer::AttachDepthTexture(uint32_t texture) {
  return AttachTexture(GL_DEPTH_ATTACHMENT, texture);
}

bool QVOpenGLFrameBuffer::Bind() { return BindFrameBufferSaving(m_frameBuffer, m_savedBinding); }

bool QVOpenGLFrameBuffer::Unbind() { return RestoreFrameBufferBinding(m_frameBuffer, m_savedBinding); }

void QVOpenGLFrameBuffer::Release() {
  if (m_frameBuffer != 0) {
    AttachColorTexture(0);
    AttachDepthTexture(0);
    GL::glDeleteFramebuffersEXT(1, &m_frameBuffer);
  }
  if (m_colorRenderBuffer != 0) GL::glDeleteRenderbuffersEXT(1, &m_colorRenderBuffer);
  if (m_depthRenderBuffer != 0) GL::glDeleteRenderbuffersEXT(1, &m_depthRenderBuffer);
  m_frameBuffer = 0;
  m_savedBinding = 0;
  m_colorRenderBuffer = 0;
  m_depthRenderBuffer = 0;
  m_width = 0;
  m_height = 0;
}

}  // namespace Quivane
