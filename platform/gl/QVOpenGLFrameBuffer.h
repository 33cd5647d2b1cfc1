#pragma once

#include <cstdint>

namespace Quivane {

// A frame-buffer object with a colour and a depth render buffer, or textures attached in
// their place. The caller keeps the context it was made in current. Every operation that
// can fail drops any pending GL error first and reports a GL error raised by its calls.
class QVOpenGLFrameBuffer {
 public:
  QVOpenGLFrameBuffer() = default;
  QVOpenGLFrameBuffer(const QVOpenGLFrameBuffer&) = delete;
  QVOpenGLFrameBuffer& operator=(const QVOpenGLFrameBuffer&) = delete;
  virtual ~QVOpenGLFrameBuffer();

  // False, with nothing made, when the context has no frame-buffer objects.
  bool Create();
  // RGBA colour and 24-bit depth; on failure everything is released.
  bool CreateRenderBuffers(int32_t width, int32_t height);
  bool AttachRenderBuffers();
  // Texture 0 detaches. The binding found is restored.
  bool AttachColorTexture(uint32_t texture);
  bool AttachDepthTexture(uint32_t texture);
  // Bind remembers the binding it found; Unbind brings it back.
  bool Bind();
  bool Unbind();
  void Release();

  uint32_t GetFrameBuffer() const { return m_frameBuffer; }
  uint32_t GetColorRenderBuffer() const { return m_colorRenderBuffer; }
  uint32_t GetDepthRenderBuffer() const { return m_depthRenderBuffer; }
  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }

 private:
  bool AttachTexture(uint32_t attachment, uint32_t texture);

  uint32_t m_frameBuffer = 0;
  uint32_t m_savedBinding = 0;
  uint32_t m_colorRenderBuffer = 0;
  uint32_t m_depthRenderBuffer = 0;
  int32_t m_width = 0;
  int32_t m_height = 0;
};

}  // namespace Quivane
