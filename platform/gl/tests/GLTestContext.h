#pragma once

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/gl/EglDisplay.h"
#include "raster/tests/OffscreenTestSupport.h"

namespace Quivane {

// A surfaceless EGL context of desktop OpenGL, current for the whole test.
class GLContextTest : public SwapMemoryTest {
 protected:
  void SetUp() override {
    SwapMemoryTest::SetUp();
    m_display = EglDisplay::GetSurfaceless();
    ASSERT_NE(m_display, nullptr) << "no surfaceless EGL display";
    EGLConfig config = m_display->ChooseConfig(SEglConfigRequest{});
    ASSERT_NE(config, nullptr);
    m_context = m_display->CreateContext(config, nullptr);
    ASSERT_NE(m_context, nullptr);
    ASSERT_EQ(eglMakeCurrent(m_display->Get(), EGL_NO_SURFACE, EGL_NO_SURFACE, m_context), EGL_TRUE);
  }

  void TearDown() override {
    if (m_context != nullptr) {
      eglMakeCurrent(m_display->Get(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      eglDestroyContext(m_display->Get(), m_context);
    }
    SwapMemoryTest::TearDown();
  }

  // The first value of a query; room for the four that box queries such as GL_VIEWPORT write.
  static GLint GetInteger(GLenum name) {
    GLint values[4] = {};
    glGetIntegerv(name, values);
    return values[0];
  }

  // RGBA bytes of a texture's level 0, read through a frame buffer of the test's own, the
  // first row being texel row 0.
  static std::vector<uint8_t> ReadTexture(GLuint texture, int32_t width, int32_t height) {
    GLuint frameBuffer = 0;
    glGenFramebuffers(1, &frameBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &frameBuffer);
    return pixels;
  }

  EglDisplay* m_display = nullptr;
  EGLContext m_context = nullptr;
};

}  // namespace Quivane
