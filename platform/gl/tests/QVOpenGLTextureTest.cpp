#include <gtest/gtest.h>

#include "platform/gl/QVOpenGLCall.h"
#include "platform/gl/QVOpenGLTexture.h"
#include "platform/gl/tests/GLTestContext.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"

namespace Quivane {
namespace {

class QVOpenGLTextureTest : public GLContextTest {
 protected:
  void TearDown() override {
    QVOpenGLCall::RefuseTextureSize(0, 0);
    GLContextTest::TearDown();
  }

  static std::vector<uint8_t> Texel(const std::vector<uint8_t>& pixels, int32_t width, int32_t x, int32_t y) {
    const auto* p = &pixels[(size_t(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

TEST_F(QVOpenGLTextureTest, ARefusedSizeIsPaddedAndItsEdgesRepeated) {
  QVOpenGLCall::RefuseTextureSize(3, 1);
  const uint8_t row[12] = {10, 11, 12, 13, 20, 21, 22, 23, 30, 31, 32, 33};
  QVOpenGLTexture texture;
  ASSERT_EQ(texture.SetPixels(3, 1, 3, GL_RGBA, row, false), 1);
  EXPECT_EQ(texture.GetTextureRect(), (SRect{0, 0, 4, 2}));
  EXPECT_EQ(texture.GetImageRect(), (SRect{0, 0, 3, 1}));
  const STexCoords coords = texture.GetTexCoords();
  EXPECT_EQ(coords.left, 0.0);
  EXPECT_EQ(coords.top, 0.0);
  EXPECT_EQ(coords.right, 0.75);
  EXPECT_EQ(coords.bottom, 0.5);
  EXPECT_EQ(GetInteger(GL_TEXTURE_BINDING_2D), 0);

  const std::vector<uint8_t> texels = ReadTexture(texture.GetName(), 4, 2);
  const std::vector<uint8_t> last = {30, 31, 32, 33};
  EXPECT_EQ(Texel(texels, 4, 3, 0), last);
  EXPECT_EQ(Texel(texels, 4, 3, 1), last);
  for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(Texel(texels, 4, x, 1), Texel(texels, 4, x, 0)) << x;
  EXPECT_EQ(Texel(texels, 4, 0, 0), (std::vector<uint8_t>{10, 11, 12, 13}));
}

TEST_F(QVOpenGLTextureTest, AnAcceptedSizeIsExact) {
  const uint8_t row[12] = {};
  QVOpenGLTexture texture;
  ASSERT_EQ(texture.SetPixels(3, 1, 3, GL_RGBA, row, false), 1);
  EXPECT_EQ(texture.GetTextureRect(), (SRect{0, 0, 3, 1}));
  EXPECT_EQ(texture.GetTexCoords().right, 1.0);
}

TEST_F(QVOpenGLTextureTest, AllocateReusesTheSameRectangleAndFormat) {
  QVOpenGLTexture texture;
  ASSERT_EQ(texture.Allocate(2, 3, 4, 4, GL_RGBA), 1);
  const GLuint name = texture.GetName();
  const uint8_t pixels[64] = {1, 2, 3, 4};
  glBindTexture(GL_TEXTURE_2D, name);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  glBindTexture(GL_TEXTURE_2D, 0);
  ASSERT_EQ(texture.Allocate(2, 3, 4, 4, GL_RGBA), 1);
  EXPECT_EQ(texture.GetName(), name);
  EXPECT_EQ(Texel(ReadTexture(name, 4, 4), 4, 0, 0), (std::vector<uint8_t>{1, 2, 3, 4}));
  ASSERT_EQ(texture.Allocate(0, 0, 4, 4, GL_RGBA), 1);
  EXPECT_EQ(texture.GetImageRect(), (SRect{0, 0, 4, 4}));
  EXPECT_EQ(Texel(ReadTexture(texture.GetName(), 4, 4), 4, 0, 0), (std::vector<uint8_t>{0, 0, 0, 0}));

  ASSERT_EQ(texture.Allocate(0, 0, 4, 4, GL_DEPTH_COMPONENT), 1);
  EXPECT_EQ(texture.GetFormat(), static_cast<uint32_t>(GL_DEPTH_COMPONENT));
  glBindTexture(GL_TEXTURE_2D, texture.GetName());
  GLint depthType = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_DEPTH_TYPE, &depthType);
  glBindTexture(GL_TEXTURE_2D, 0);
  EXPECT_EQ(depthType, GL_UNSIGNED_NORMALIZED);
}

TEST_F(QVOpenGLTextureTest, ASizeAboveTheLimitMakesNoTexture) {
  QVOpenGLTexture texture;
  EXPECT_EQ(texture.Allocate(0, 0, GetInteger(GL_MAX_TEXTURE_SIZE) + 1, 1, GL_RGBA), 0);
  EXPECT_EQ(texture.GetName(), 0u);
  EXPECT_EQ(texture.GetTextureRect(), SRect{});
}

TEST_F(QVOpenGLTextureTest, AnOffscreenIsUploadedBottomRowFirst) {
  auto offscreen = QVVOffscreen::CreateShared();
  offscreen->SetupFourChannel(2, 3, 1);
  {
    QVVOffscreenAccessor writer(offscreen.get());
    ASSERT_EQ(writer.BeginRect(1, {0, 0, 2, 3}), 1);
    for (int32_t y = 0; y < 3; ++y) {
      for (int32_t x = 0; x < 2; ++x) {
        ASSERT_EQ(writer.MoveTo(x, y), 1);
        writer.SetPixel(200 + y, 10 * y + x, 100 + y, 50);  // alpha, blue, green, red
      }
    }
  }
  QVOpenGLTexture texture;
  ASSERT_EQ(texture.SetOffscreen(offscreen, false), 1);
  EXPECT_EQ(texture.GetSourceImage(), offscreen);
  const std::vector<uint8_t> texels = ReadTexture(texture.GetName(), 2, 3);
  // Texel row r holds offscreen row 2 - r; the middle row stays in place.
  for (int32_t r = 0; r < 3; ++r) {
    const int32_t y = 2 - r;
    EXPECT_EQ(Texel(texels, 2, 1, r),
              (std::vector<uint8_t>{50, uint8_t(100 + y), uint8_t(10 * y + 1), uint8_t(200 + y)}))
        << r;
  }

  auto mask = QVVOffscreen::CreateShared();
  mask->SetupSingleChannel(2, 2, 1);
  EXPECT_EQ(texture.SetOffscreen(mask, false), 0);
  EXPECT_EQ(texture.GetName(), 0u);
  EXPECT_EQ(texture.SetOffscreen(nullptr, false), 0);
}

TEST_F(QVOpenGLTextureTest, MipmappedTexturesCoverTheirWholeImage) {
  std::vector<uint8_t> pixels(5 * 3 * 4, 128);
  QVOpenGLTexture texture;
  ASSERT_EQ(texture.SetPixels(5, 3, 5, GL_RGBA, pixels.data(), true), 1);
  EXPECT_TRUE(texture.IsMipmapped());
  EXPECT_EQ(texture.GetImageRect(), (SRect{0, 0, 5, 3}));
  const STexCoords coords = texture.GetTexCoords();
  EXPECT_EQ(coords.right, 1.0);
  EXPECT_EQ(coords.bottom, 1.0);
  EXPECT_EQ(GetInteger(GL_TEXTURE_BINDING_2D), 0);
  EXPECT_EQ(texture.BuildMipmaps(5, 3, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, nullptr), 0);
  EXPECT_EQ(texture.GetName(), 0u);
}

TEST_F(QVOpenGLTextureTest, ScaleTextureMatrixAddressesTheImage) {
  QVOpenGLTexture empty;
  glMatrixMode(GL_PROJECTION);
  empty.ScaleTextureMatrix(true);
  EXPECT_EQ(GetInteger(GL_MATRIX_MODE), GL_PROJECTION);

  QVOpenGLCall::RefuseTextureSize(3, 1);
  ASSERT_EQ(empty.Allocate(0, 0, 3, 1, GL_RGBA), 1);
  empty.ScaleTextureMatrix(true);
  EXPECT_EQ(GetInteger(GL_MATRIX_MODE), GL_PROJECTION);
  float matrix[16];
  glGetFloatv(GL_TEXTURE_MATRIX, matrix);
  EXPECT_FLOAT_EQ(matrix[0], 0.75f);
  EXPECT_FLOAT_EQ(matrix[5], 0.5f);
  EXPECT_FLOAT_EQ(matrix[10], 1.0f);
  glMatrixMode(GL_MODELVIEW);
}

TEST_F(QVOpenGLTextureTest, LoadingWithoutAnInstalledReaderGivesNothing) {
  QVOpenGLTexture texture;
  EXPECT_EQ(texture.LoadFile(QVString("/nonexistent.png"), false), 0);
  auto offscreen = QVVOffscreen::CreateShared();
  offscreen->SetupFourChannel(1, 1, 1);
  QVString asked;
  QVOpenGLTexture::SetImageReaders(
      [&](const QVString& path) {
        asked = path;
        return offscreen;
      },
      nullptr);
  EXPECT_EQ(texture.LoadFile(QVString("/some/image.png"), false), 1);
  EXPECT_EQ(asked.ToU16String(), u"/some/image.png");
  QVOpenGLTexture::SetImageReaders(nullptr, nullptr);
}

}  // namespace
}  // namespace Quivane
