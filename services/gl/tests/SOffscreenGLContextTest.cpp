#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/gl/tests/GLTestContext.h"
#include "services/gl/SOffscreenGLContext.h"

namespace Quivane {
namespace {

// The test's own surfaceless context is current before and must be current after.
class SOffscreenGLContextTest : public GLContextTest {
 protected:
  void TearDown() override {
    ReleaseOffscreenGL(m_record);
    FreeOffscreenGLContext(m_record);
    GLContextTest::TearDown();
  }

  // Clears the target to a colour and reads its far corner back.
  static std::vector<uint8_t> ClearAndReadCorner() {
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    std::vector<uint8_t> rgba(4);
    glReadPixels(511, 511, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
  }

  SOffscreenGLContext* m_record = CreateOffscreenGLContext();
};

TEST_F(SOffscreenGLContextTest, AFrameBufferInASurfacelessContextComesFirst) {
  ASSERT_NE(m_record, nullptr);
  EXPECT_EQ(m_record->valid, 0);
  EXPECT_EQ(m_record->mode, -1);
  ASSERT_EQ(MakeOffscreenGLContext(m_record, nullptr, 512, 512), 1);
  EXPECT_EQ(m_record->mode, 0);
  EXPECT_EQ(m_record->valid, 1);
  EXPECT_EQ(eglGetCurrentContext(), m_context);

  BeginOffscreenGL(m_record);
  EXPECT_EQ(eglGetCurrentContext(), m_record->glContext);
  EXPECT_EQ(static_cast<uint32_t>(GetInteger(GL_FRAMEBUFFER_BINDING)),
            m_record->frameBuffer.GetFrameBuffer());
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 512);
  EXPECT_EQ(viewport[3], 512);
  EXPECT_EQ(ClearAndReadCorner(), (std::vector<uint8_t>{51, 102, 153, 255}));
  EndOffscreenGL(m_record);
  EXPECT_EQ(eglGetCurrentContext(), m_context);

  ReleaseOffscreenGL(m_record);
  EXPECT_EQ(m_record->valid, 0);
  EXPECT_EQ(m_record->glContext, EGL_NO_CONTEXT);
  EXPECT_EQ(eglGetCurrentContext(), m_context);
}

TEST_F(SOffscreenGLContextTest, WithTheFrameBufferRefusedAPbufferServes) {
  m_record->refusedModes = 1 << 0;
  ASSERT_EQ(MakeOffscreenGLContext(m_record, nullptr, 512, 512), 1);
  EXPECT_EQ(m_record->mode, 1);
  BeginOffscreenGL(m_record);
  EXPECT_EQ(eglGetCurrentSurface(EGL_DRAW), m_record->pbuffer);
  EGLint width = 0;
  EGLint height = 0;
  eglQuerySurface(m_record->display, m_record->pbuffer, EGL_WIDTH, &width);
  eglQuerySurface(m_record->display, m_record->pbuffer, EGL_HEIGHT, &height);
  EXPECT_EQ(width, 512);
  EXPECT_EQ(height, 512);
  EXPECT_EQ(ClearAndReadCorner(), (std::vector<uint8_t>{51, 102, 153, 255}));
  EndOffscreenGL(m_record);
  EXPECT_EQ(eglGetCurrentContext(), m_context);
}

TEST_F(SOffscreenGLContextTest, WhenEveryMethodFailsNothingIsMade) {
  // The bitmap method has no counterpart, so refusing the other two leaves none.
  m_record->refusedModes = (1 << 0) | (1 << 1);
  EXPECT_EQ(MakeOffscreenGLContext(m_record, nullptr, 512, 512), 0);
  EXPECT_EQ(m_record->valid, 0);
  EXPECT_EQ(m_record->mode, -1);
  EXPECT_EQ(m_record->glContext, EGL_NO_CONTEXT);
  BeginOffscreenGL(m_record);
  EXPECT_EQ(eglGetCurrentContext(), m_context);
}

TEST_F(SOffscreenGLContextTest, NullRecordsAndBadSizesAreRefused) {
  EXPECT_EQ(MakeOffscreenGLContext(nullptr, nullptr, 512, 512), 0);
  EXPECT_EQ(MakeOffscreenGLContext(m_record, nullptr, 0, 512), 0);
  BeginOffscreenGL(nullptr);
  EndOffscreenGL(nullptr);
  ReleaseOffscreenGL(nullptr);
  FreeOffscreenGLContext(nullptr);
  EXPECT_EQ(eglGetCurrentContext(), m_context);
}

TEST_F(SOffscreenGLContextTest, WithNothingCurrentBeforeNothingIsCurrentAfter) {
  eglMakeCurrent(m_display->Get(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  ASSERT_EQ(MakeOffscreenGLContext(m_record, nullptr, 64, 32), 1);
  EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
  BeginOffscreenGL(m_record);
  EXPECT_EQ(eglGetCurrentContext(), m_record->glContext);
  EndOffscreenGL(m_record);
  EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
}

}  // namespace
}  // namespace Quivane
