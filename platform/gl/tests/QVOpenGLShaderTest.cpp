#include <gtest/gtest.h>

#include <string>

#include "platform/gl/QVOpenGLFrameBuffer.h"
#include "platform/gl/QVOpenGLShader.h"
#include "platform/gl/tests/GLTestContext.h"

namespace Quivane {
namespace {

constexpr char kVertex[] = "#version 120\nvoid main() { gl_Position = gl_Vertex; }\n";
constexpr char kFragment[] =
    "#version 120\n"
    "uniform float level[2];\n"
    "uniform int useSecond;\n"
    "uniform mat3 m;\n"
    "void main() { gl_FragColor = vec4(useSecond != 0 ? level[1] : level[0], m[1][0], 0.0, 1.0); }\n";

class QVOpenGLShaderTest : public GLContextTest {
 protected:
  // Red and green of a full-size quad drawn with the shader into a small frame buffer.
  std::vector<uint8_t> DrawQuad() {
    QVOpenGLFrameBuffer target;
    EXPECT_TRUE(target.Create());
    EXPECT_TRUE(target.CreateRenderBuffers(2, 2));
    EXPECT_TRUE(target.AttachRenderBuffers());
    EXPECT_TRUE(target.Bind());
    glViewport(0, 0, 2, 2);
    glBegin(GL_QUADS);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glVertex2f(1, 1);
    glVertex2f(-1, 1);
    glEnd();
    std::vector<uint8_t> pixel(4);
    glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    EXPECT_TRUE(target.Unbind());
    return {pixel[0], pixel[1]};
  }
};

TEST_F(QVOpenGLShaderTest, UniformsSetByNameReachTheProgram) {
  QVOpenGLShader shader;
  ASSERT_TRUE(shader.Create());
  ASSERT_TRUE(shader.CompileFragmentShader(kFragment, 0))
      << std::string(shader.GetLog().View().begin(), shader.GetLog().View().end());
  ASSERT_TRUE(shader.CompileVertexShader(kVertex, 0));
  ASSERT_TRUE(shader.Link());
  ASSERT_TRUE(shader.Begin());
  const float levels[2] = {0.2f, 0.6f};
  const float matrix[9] = {0, 0.25f, 0, 0.75f, 0, 0, 0, 0, 0};
  shader.SetUniform1fv("level", 2, levels);
  shader.SetUniform1i("useSecond", 1);
  shader.SetUniformMatrix3fv("m", 1, 0, matrix);
  shader.SetUniform1i("noSuchUniform", 5);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(DrawQuad(), (std::vector<uint8_t>{153, 191}));
  // Transposed, column 1 row 0 is the second value given.
  shader.SetUniformMatrix3fv("m", 1, 7, matrix);
  shader.SetUniform1i("useSecond", 0);
  EXPECT_EQ(DrawQuad(), (std::vector<uint8_t>{51, 64}));
  ASSERT_TRUE(shader.End());
  EXPECT_EQ(GetInteger(GL_CURRENT_PROGRAM), 0);
}

TEST_F(QVOpenGLShaderTest, ABadShaderFailsWithTheDriversLog) {
  QVOpenGLShader shader;
  ASSERT_TRUE(shader.Create());
  EXPECT_FALSE(shader.CompileFragmentShader("#version 120\nvoid main() { undefinedCall(); }\n", 0));
  const std::u16string log = shader.GetLog().ToU16String();
  EXPECT_NE(log.find(u"undefinedCall"), std::u16string::npos);
  // A length cuts the text: the vertex shader loses its closing brace.
  EXPECT_FALSE(shader.CompileVertexShader(kVertex, static_cast<int32_t>(sizeof(kVertex)) - 3));
  EXPECT_TRUE(shader.CompileVertexShader(kVertex, 0));
  EXPECT_TRUE(shader.GetLog().GetLength() == 0 || log != shader.GetLog().ToU16String());
}

TEST_F(QVOpenGLShaderTest, WithoutAProgramNothingCompiles) {
  QVOpenGLShader shader;
  EXPECT_FALSE(shader.CompileVertexShader(kVertex, 0));
  EXPECT_EQ(shader.GetLog().GetLength(), 0);
  EXPECT_FALSE(shader.Link());
  EXPECT_FALSE(shader.Begin());
  EXPECT_FALSE(shader.End());
  ASSERT_TRUE(shader.Create());
  shader.Release();
  EXPECT_EQ(shader.GetProgram(), 0u);
}

}  // namespace
}  // namespace Quivane
