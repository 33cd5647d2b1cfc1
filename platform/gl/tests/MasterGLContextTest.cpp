#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "platform/gl/MasterGLContext.h"
#include "platform/gl/QVNativeGLContext.h"
#include "platform/gl/tests/OpenGLViewTestSupport.h"

namespace Quivane {
namespace {

class MasterGLContextTest : public OpenGLViewTest {
 protected:
  void TearDown() override {
    ReleaseMasterGLContext();
    OpenGLViewTest::TearDown();
  }
};

TEST_F(MasterGLContextTest, ViewsShareTheMastersTexturesAndShutdownRemovesItsItem) {
  const size_t items = m_window->controls.size();
  ASSERT_EQ(CreateMasterGLContext(m_window), 1);
  EXPECT_EQ(m_window->controls.size(), items + 1);
  QVOpenGLGraphicContext* master = GetMasterGLContext();
  ASSERT_NE(master, nullptr);
  ASSERT_EQ(QVNativeGLContext::MakeCurrent(master->GetNative()), 1);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glFinish();

  QVOpenGLGraphicContext view;
  ASSERT_EQ(InitViewGLContext(view, m_window, AddChild()), 1);
  ASSERT_EQ(view.BeginDraw(), 1);
  EXPECT_EQ(glIsTexture(texture), GL_TRUE);

  // Made again, the master replaces the first one and its item.
  ASSERT_EQ(CreateMasterGLContext(m_window), 1);
  EXPECT_EQ(m_window->controls.size(), items + 2);  // the view's item and the new master's
  ReleaseMasterGLContext();
  EXPECT_EQ(GetMasterGLContext(), nullptr);
  EXPECT_EQ(m_window->controls.size(), items + 1);
}

TEST_F(MasterGLContextTest, WithoutAMasterAViewWorksAlone) {
  EXPECT_EQ(CreateMasterGLContext(nullptr), 0);
  EXPECT_EQ(GetMasterGLContext(), nullptr);
  QVOpenGLGraphicContext view;
  ASSERT_EQ(InitViewGLContext(view, m_window, AddChild()), 1);
  ASSERT_EQ(view.BeginDraw(), 1);
  view.SetClipRect({0, 0, kSize, kSize});
  view.FillRect(0, 0, 4, 4, QVRGBColor::From8(1, 2, 3), QVChannel::From8(255));
  EXPECT_EQ(GLPixel(2, 2), (std::vector<uint8_t>{1, 2, 3, 255}));
}

}  // namespace
}  // namespace Quivane
