#pragma once

#include <cstdint>

namespace Quivane {

class QVOpenGLFrameBuffer;

// A multisample frame-buffer object with multisample colour and depth (or depth-stencil)
// render buffers, resolved into a plain frame buffer before its pixels are read. The caller
// keeps the context it was made in current.
class QVOpenGLMultisampleFrameBuffer {
 public:
  QVOpenGLMultisampleFrameBuffer() = default;
  QVOpenGLMultisampleFrameBuffer(const QVOpenGLMultisampleFrameBuffer&) = delete;
  QVOpenGLMultisampleFrameBuffer& operator=(const QVOpenGLMultisampleFrameBuffer&) = delete;
  ~QVOpenGLMultisampleFrameBuffer();

  // The sample count is lowered to the context's maximum. The new frame buffer is left
  // bound; on failure everything is released.
  bool CreateWithSamples(int32_t width, int32_t height, int32_t samples, bool withStencil);
  bool Create(int32_t width, int32_t height, bool withStencil);
  bool Bind();
  bool Unbind();
  // Copies colour and depth into `target` and leaves no frame buffer bound.
  bool ResolveTo(const QVOpenGLFrameBuffer& target);
  void Release();

  uint32_t GetFrameBuffer() const { return m_frameBuffer; }
  int32_t GetSamples() const { return m_samples; }
  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }

 private:
  uint32_t m_frameBuffer = 0;
  uint32_t m_colorRenderBuffer = 0;
  uint32_t m_depthRenderBuffer = 0;
  uint32_t m_savedBinding = 0;
  int32_t m_samples = 0;
  int32_t m_width = 0;
  int32_t m_height = 0;
};

}  // namespace Quivane
