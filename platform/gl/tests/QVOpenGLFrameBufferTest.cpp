#include <gtest/gtest.h>

#include "platform/gl/QVOpenGLFrameBuffer.h"
#include "platform/gl/QVOpenGLMultisampleFrameBuffer.h"
#include "platform/gl/QVOpenGLTexture.h"
#include "platform/gl/tests/GLTestContext.h"

namespace Quivane {
namespace {

class QVOpenGLFrameBufferTest : public GLContextTest {
 protected:
  static std::vector<uint8_t> ReadPixel(int32_t x, int32_t y) {
    std::vector<uint8_t> pixel(4);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    return pixel;
  }
};

TEST(QVOpenGLFrameBufferNoContextTest, ObjectsNeverCreatedMakeNoGLCall) {
  // No context is current here: any GL call would abort the process.
  { QVOpenGLFrameBuffer frameBuffer; }
  { QVOpenGLMultisampleFrameBuffer multisample; }
  { QVOpenGLTexture texture; }
  SUCCEED();
}

TEST_F(QVOpenGLFrameBufferTest, RenderBuffersReceiveDrawingAndBindingIsRestored) {
  QVOpenGLFrameBuffer frameBuffer;
  ASSERT_TRUE(frameBuffer.Create());
  ASSERT_TRUE(frameBuffer.CreateRenderBuffers(8, 4));
  ASSERT_TRUE(frameBuffer.AttachRenderBuffers());
  EXPECT_EQ(GetInteger(GL_FRAMEBUFFER_BINDING), 0);
  EXPECT_EQ(GetInteger(GL_RENDERBUFFER_BINDING), 0);

  ASSERT_TRUE(frameBuffer.Bind());
  EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
  glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  EXPECT_EQ(ReadPixel(7, 3), (std::vector<uint8_t>{255, 0, 0, 255}));
  ASSERT_TRUE(frameBuffer.Unbind());
  EXPECT_EQ(GetInteger(GL_FRAMEBUFFER_BINDING), 0);
}

TEST_F(QVOpenGLFrameBufferTest, BindKeepsTheBindingItFound) {
  QVOpenGLFrameBuffer outer;
  QVOpenGLFrameBuffer inner;
  ASSERT_TRUE(outer.Create());
  ASSERT_TRUE(inner.Create());
  ASSERT_TRUE(outer.Bind());
  ASSERT_TRUE(inner.Bind());
  EXPECT_EQ(static_cast<GLuint>(GetInteger(GL_FRAMEBUFFER_BINDING)), inner.GetFrameBuffer());
  ASSERT_TRUE(inner.Unbind());
  EXPECT_EQ(static_cast<GLuint>(GetInteger(GL_FRAMEBUFFER_BINDING)), outer.GetFrameBuffer());

  // Bound already: not rebound, and the Unbind that follows leaves it bound.
  ASSERT_TRUE(outer.Bind());
  ASSERT_TRUE(outer.Unbind());
  EXPECT_EQ(static_cast<GLuint>(GetInteger(GL_FRAMEBUFFER_BINDING)), outer.GetFrameBuffer());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  QVOpenGLFrameBuffer none;
  EXPECT_FALSE(none.Bind());
  EXPECT_FALSE(none.Unbind());
  EXPECT_FALSE(none.AttachRenderBuffers());
}

TEST_F(QVOpenGLFrameBufferTest, ATextureAttachedReceivesTheDrawing) {
  QVOpenGLTexture texture;
  ASSERT_EQ(texture.Allocate(0, 0, 4, 4, GL_RGBA), 1);
  QVOpenGLFrameBuffer frameBuffer;
  ASSERT_TRUE(frameBuffer.Create());
  ASSERT_TRUE(frameBuffer.AttachColorTexture(texture.GetName()));
  EXPECT_EQ(GetInteger(GL_FRAMEBUFFER_BINDING), 0);
  ASSERT_TRUE(frameBuffer.Bind());
  glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  ASSERT_TRUE(frameBuffer.Unbind());
  frameBuffer.Release();
  EXPECT_EQ(frameBuffer.GetFrameBuffer(), 0u);
  const std::vector<uint8_t> pixels = ReadTexture(texture.GetName(), 4, 4);
  EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4), (std::vector<uint8_t>{0, 0, 255, 255}));
}

TEST_F(QVOpenGLFrameBufferTest, MultisampleResolvesIntoAPlainFrameBufferAndUnbindsAll) {
  QVOpenGLMultisampleFrameBuffer multisample;
  ASSERT_TRUE(multisample.Create(16, 8, false));
  EXPECT_EQ(multisample.GetSamples(), std::min(4, GetInteger(GL_MAX_SAMPLES)));
  EXPECT_EQ(static_cast<GLuint>(GetInteger(GL_FRAMEBUFFER_BINDING)), multisample.GetFrameBuffer());
  glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  QVOpenGLFrameBuffer target;
  ASSERT_TRUE(target.Create());
  ASSERT_TRUE(target.CreateRenderBuffers(16, 8));
  ASSERT_TRUE(target.AttachRenderBuffers());
  ASSERT_TRUE(multisample.ResolveTo(target));
  EXPECT_EQ(GetInteger(GL_FRAMEBUFFER_BINDING), 0);
  EXPECT_EQ(GetInteger(GL_READ_FRAMEBUFFER_BINDING), 0);
  EXPECT_EQ(GetInteger(GL_DRAW_FRAMEBUFFER_BINDING), 0);
  ASSERT_TRUE(target.Bind());
  EXPECT_EQ(ReadPixel(15, 7), (std::vector<uint8_t>{0, 255, 0, 255}));
  ASSERT_TRUE(target.Unbind());

  QVOpenGLFrameBuffer empty;
  EXPECT_FALSE(multisample.ResolveTo(empty));
}

TEST_F(QVOpenGLFrameBufferTest, SampleCountsAreLoweredToTheContextMaximum) {
  QVOpenGLMultisampleFrameBuffer multisample;
  ASSERT_TRUE(multisample.CreateWithSamples(4, 4, 1000, true));
  EXPECT_EQ(multisample.GetSamples(), GetInteger(GL_MAX_SAMPLES));
  multisample.Release();
  EXPECT_EQ(multisample.GetFrameBuffer(), 0u);
  EXPECT_EQ(multisample.GetWidth(), 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace
}  // namespace Quivane
