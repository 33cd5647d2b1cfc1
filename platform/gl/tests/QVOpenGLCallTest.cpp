#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/gl/QVOpenGLCall.h"
#include "platform/gl/tests/GLTestContext.h"

namespace Quivane {
namespace {

QVOpenGLCall::ExtensionQuery Offering(std::set<std::string> names) {
  return [names](const char* name) { return names.count(name) != 0; };
}

TEST(QVOpenGLCallTest, CapabilitiesNeedEveryExtensionTheObjectsCall) {
  using namespace QVOpenGLCall;
  EXPECT_TRUE(IsFrameBufferSupported(Offering({"GL_ARB_framebuffer_object"})));
  EXPECT_FALSE(IsFrameBufferSupported(Offering({"GL_EXT_framebuffer_object"})));

  const std::set<std::string> trio = {"GL_EXT_framebuffer_object", "GL_EXT_framebuffer_blit",
                                      "GL_EXT_framebuffer_multisample"};
  std::set<std::string> all = trio;
  all.insert("GL_ARB_framebuffer_object");
  EXPECT_TRUE(IsMultisampleFrameBufferSupported(Offering(all)));
  EXPECT_FALSE(IsMultisampleFrameBufferSupported(
      Offering({"GL_EXT_framebuffer_object", "GL_EXT_framebuffer_blit", "GL_ARB_framebuffer_object"})));
  // The objects call the core entry points, which the EXT extensions alone do not give.
  EXPECT_FALSE(IsMultisampleFrameBufferSupported(Offering(trio)));

  const auto shaders = Offering({"GL_ARB_vertex_shader", "GL_ARB_fragment_shader"});
  EXPECT_TRUE(IsShaderSupported(shaders, 20));
  EXPECT_FALSE(IsShaderSupported(Offering({"GL_ARB_vertex_shader"}), 45));
  EXPECT_FALSE(IsShaderSupported(shaders, 15));
}

class QVOpenGLCallContextTest : public GLContextTest {};

TEST_F(QVOpenGLCallContextTest, TheSoftwareRendererOffersEverything) {
  EXPECT_TRUE(QVOpenGLCall::IsFrameBufferSupported());
  EXPECT_TRUE(QVOpenGLCall::IsMultisampleFrameBufferSupported());
  EXPECT_TRUE(QVOpenGLCall::IsShaderSupported());
}

TEST_F(QVOpenGLCallContextTest, ARefusedSizeFailsAsTheDriverFailsIt) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  QVOpenGLCall::RefuseTextureSize(3, 1);
  QVOpenGLCall::glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 3, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_VALUE));
  QVOpenGLCall::glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 3, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  QVOpenGLCall::RefuseTextureSize(0, 0);
  QVOpenGLCall::glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 3, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  glBindTexture(GL_TEXTURE_2D, 0);
  glDeleteTextures(1, &texture);
}

}  // namespace
}  // namespace Quivane
