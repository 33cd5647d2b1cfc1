#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/gl/EglDisplay.h"
#include "platform/gl/QVNativeGLContext.h"
#include "platform/headless/QVHeadlessBackEnd.h"
#include "platform/tests/HeadlessBackEndSupport.h"
#include "raster/QVChannel.h"
#include "raster/QVRGBColor.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/draw/QVGraphicContext.h"
#include "raster/tests/OffscreenTestSupport.h"

namespace Quivane {
namespace {

using Legacy::QVHeadlessBackEnd;
using Legacy::QVWindowBackEnd;

constexpr int32_t kSize = 64;

// A headless surface of 64 x 64 with a context on it, current, cleared to transparent black.
class QVNativeGLContextTest : public SwapMemoryTest {
 protected:
  void SetUp() override {
    SwapMemoryTest::SetUp();
    m_backEnd = InstallHeadlessBackEnd();
    m_surface = m_backEnd->CreateSurface(1, Legacy::SSurfaceSpec{SRect{0, 0, kSize, kSize}});
    m_record = QVNativeGLContext::Create();
    ASSERT_EQ(QVNativeGLContext::Setup(m_record, m_surface, nullptr, nullptr), 1);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    m_gc.SetClipRect({0, 0, kSize, kSize});
  }

  void TearDown() override {
    QVNativeGLContext::Delete(m_record);
    QVWindowBackEnd::Install(nullptr);
    SwapMemoryTest::TearDown();
  }

  // RGBA of a window pixel (y downwards).
  static std::vector<uint8_t> Pixel(int32_t x, int32_t y) {
    std::vector<uint8_t> rgba(4);
    glReadPixels(x, kSize - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
  }

  // The first value of a query; room for the four that box queries such as GL_VIEWPORT write.
  static GLint Integer(GLenum name) {
    GLint values[4] = {};
    glGetIntegerv(name, values);
    return values[0];
  }

  std::shared_ptr<QVVOffscreen> ColourImage(uint8_t alpha, uint8_t blue, uint8_t green, uint8_t red) {
    auto image = QVVOffscreen::CreateShared();
    image->SetupFourChannel(4, 4, 1);
    QVVOffscreenAccessor writer(image.get());
    EXPECT_EQ(writer.BeginRect(1, {0, 0, 4, 4}), 1);
    for (int32_t y = 0; y < 4; ++y) {
      for (int32_t x = 0; x < 4; ++x) {
        EXPECT_EQ(writer.MoveTo(x, y), 1);
        writer.SetPixel(alpha, blue, green, red);
      }
    }
    return image;
  }

  QVHeadlessBackEnd* m_backEnd = nullptr;
  uint64_t m_surface = 0;
  QVNativeGLContext* m_record = nullptr;
  QVGraphicContext m_gc;
};

TEST_F(QVNativeGLContextTest, SetUpContextIsValidCurrentAndSizedByItsSurface) {
  EXPECT_EQ(QVNativeGLContext::IsValid(m_record), 1);
  EXPECT_EQ(QVNativeGLContext::IsCurrent(m_record), 1);
  int32_t width = 0;
  int32_t height = 0;
  QVNativeGLContext::GetClientSize(m_record, width, height);
  EXPECT_EQ(width, kSize);
  EXPECT_EQ(height, kSize);
  EXPECT_EQ(Integer(GL_VIEWPORT), 0);
  EXPECT_EQ(QVNativeGLContext::IsValid(nullptr), 0);
  EXPECT_EQ(QVNativeGLContext::MakeCurrent(nullptr), 0);
  EXPECT_EQ(QVNativeGLContext::DestroyContext(nullptr), 0);
  EXPECT_EQ(QVNativeGLContext::Setup(m_record, 0, nullptr, nullptr), 0);
}

TEST_F(QVNativeGLContextTest, FillRectReachesTheSurfaceAtSwapBuffers) {
  QVNativeGLContext::FillRect(m_record, m_gc, 2, 3, 6, 8, QVRGBColor::From8(200, 100, 50),
                              QVChannel::From8(255));
  EXPECT_EQ(Pixel(2, 3), (std::vector<uint8_t>{200, 100, 50, 255}));
  EXPECT_EQ(Pixel(6, 3), (std::vector<uint8_t>{0, 0, 0, 0}));
  ASSERT_EQ(QVNativeGLContext::SwapBuffers(m_record), 1);
  const auto& pixels = m_backEnd->Find(m_surface)->pixels;
  const size_t at = (size_t(7) * kSize + 5) * 4;  // the rectangle's bottom-right pixel
  EXPECT_EQ(std::vector<uint8_t>(pixels.begin() + at, pixels.begin() + at + 4),
            (std::vector<uint8_t>{50, 100, 200, 255}));
  EXPECT_EQ(pixels[(size_t(8) * kSize + 5) * 4 + 3], 0);
}

TEST_F(QVNativeGLContextTest, AWideLineIsShiftedByHalfItsWidth) {
  QVNativeGLContext::DrawLine(m_record, m_gc, 10, 10, 20, 10, 3, QVRGBColor::From8(255, 255, 255),
                              QVChannel::From8(255));
  // Drawn from (9, 9) to (19, 9): pixels 9 to 18 of the rows around y = 9.
  EXPECT_EQ(Pixel(9, 9)[0], 255);
  EXPECT_EQ(Pixel(18, 9)[0], 255);
  EXPECT_EQ(Pixel(19, 9)[0], 0);
  EXPECT_EQ(Pixel(8, 9)[0], 0);
}

TEST_F(QVNativeGLContextTest, MaskAlphaScalesTheColour) {
  auto mask = QVVOffscreen::CreateShared();
  mask->SetupSingleChannel(4, 1, 1);
  {
    QVVOffscreenAccessor writer(mask.get());
    ASSERT_EQ(writer.BeginRect(1, {0, 0, 4, 1}), 1);
    ASSERT_EQ(writer.MoveTo(0, 0), 1);
    writer.SetAlpha(255);
    ASSERT_EQ(writer.MoveTo(1, 0), 1);
    writer.SetAlpha(1);
  }
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  QVNativeGLContext::DrawMask(m_record, m_gc, 10, 20, *mask, 0, 0, 4, 1, QVRGBColor::From8(255, 255, 255),
                              QVChannel::From8(128));
  // Texel alpha 128 blends white over black to 128; 1 x 128 / 255 drops to 0.
  EXPECT_NEAR(Pixel(10, 20)[0], 128, 1);
  EXPECT_EQ(Pixel(11, 20)[0], 0);
  EXPECT_EQ(Integer(GL_BLEND), 0);
  EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), 0);
}

TEST_F(QVNativeGLContextTest, UntintedImageKeepsItsColoursAndBecomesOpaque) {
  auto image = ColourImage(255, 10, 100, 200);  // blue, green, red
  QVNativeGLContext::DrawImageTinted(m_record, m_gc, 5, 5, *image, 0, 0, 4, 4, QVRGBColor::From8(0, 255, 0),
                                     QVChannel::From8(0), QVChannel::From8(255));
  EXPECT_EQ(Pixel(5, 5), (std::vector<uint8_t>{200, 100, 10, 255}));
  EXPECT_EQ(Pixel(8, 8), (std::vector<uint8_t>{200, 100, 10, 255}));
  EXPECT_EQ(Pixel(9, 9), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST_F(QVNativeGLContextTest, AFullTintTakesTheTintsOwnChannels) {
  auto image = ColourImage(255, 10, 100, 200);
  QVNativeGLContext::DrawImageTinted(m_record, m_gc, 0, 0, *image, 0, 0, 4, 4, QVRGBColor::From8(255, 0, 40),
                                     QVChannel::From8(255), QVChannel::From8(255));
  // Red stays red: the tint's red goes to the red byte, not the blue one.
  EXPECT_EQ(Pixel(1, 1), (std::vector<uint8_t>{255, 0, 40, 255}));
}

TEST_F(QVNativeGLContextTest, ABlitWhollyOutsideLeavesTheStacksAsTheyWere) {
  auto image = ColourImage(255, 1, 2, 3);
  const GLint depths[] = {Integer(GL_MODELVIEW_STACK_DEPTH), Integer(GL_PROJECTION_STACK_DEPTH),
                          Integer(GL_TEXTURE_STACK_DEPTH), Integer(GL_ATTRIB_STACK_DEPTH)};
  QVNativeGLContext::DrawImageTinted(m_record, m_gc, 500, 500, *image, 0, 0, 4, 4, QVRGBColor{},
                                     QVChannel::From8(0), QVChannel::From8(255));
  QVNativeGLContext::DrawMask(m_record, m_gc, -100, 0, *image, 0, 0, 4, 4, QVRGBColor{},
                              QVChannel::From8(255));
  EXPECT_EQ(Integer(GL_MODELVIEW_STACK_DEPTH), depths[0]);
  EXPECT_EQ(Integer(GL_PROJECTION_STACK_DEPTH), depths[1]);
  EXPECT_EQ(Integer(GL_TEXTURE_STACK_DEPTH), depths[2]);
  EXPECT_EQ(Integer(GL_ATTRIB_STACK_DEPTH), depths[3]);
  EXPECT_EQ(Integer(GL_MATRIX_MODE), GL_MODELVIEW);
  EXPECT_EQ(Integer(GL_SCISSOR_TEST), 0);
  EXPECT_EQ(Pixel(0, 0), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST_F(QVNativeGLContextTest, AnOffscreenIsDrawnUnchangedThroughTheOrigin) {
  auto image = ColourImage(90, 30, 60, 120);
  m_gc.SetOrigin({10, 12});
  m_gc.SetClipRect({-10, -12, kSize - 10, kSize - 12});
  QVNativeGLContext::DrawOffscreen(m_record, m_gc, 0, 0, *image, 1, 1, 3, 3);
  // The plane's fourth byte holds the alpha of 8-bit images; it comes along unchanged.
  EXPECT_EQ(Pixel(10, 12), (std::vector<uint8_t>{120, 60, 30, 90}));
  EXPECT_EQ(Pixel(12, 14)[0], 120);
  EXPECT_EQ(Pixel(13, 15)[0], 0);
}

TEST_F(QVNativeGLContextTest, SwapBuffersNeedsThisContextCurrent) {
  QVNativeGLContext* other = QVNativeGLContext::Create();
  const uint64_t second = m_backEnd->CreateSurface(2, Legacy::SSurfaceSpec{SRect{0, 0, 8, 8}});
  ASSERT_EQ(QVNativeGLContext::Setup(other, second, nullptr, m_record), 1);
  EXPECT_EQ(QVNativeGLContext::IsCurrent(m_record), 0);
  EXPECT_EQ(QVNativeGLContext::SwapBuffers(m_record), 0);
  EXPECT_EQ(QVNativeGLContext::SwapBuffers(other), 1);
  // The current one destroyed leaves no context current.
  EXPECT_EQ(QVNativeGLContext::DestroyContext(other), 1);
  EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
  EXPECT_EQ(QVNativeGLContext::IsValid(other), 0);
  QVNativeGLContext::Delete(other);
  ASSERT_EQ(QVNativeGLContext::MakeCurrent(m_record), 1);
}

TEST_F(QVNativeGLContextTest, DestroyingAnotherContextKeepsTheCurrentOne) {
  QVNativeGLContext* other = QVNativeGLContext::Create();
  const uint64_t second = m_backEnd->CreateSurface(2, Legacy::SSurfaceSpec{SRect{0, 0, 8, 8}});
  ASSERT_EQ(QVNativeGLContext::Setup(other, second, nullptr, m_record), 1);
  ASSERT_EQ(QVNativeGLContext::MakeCurrent(m_record), 1);
  EXPECT_EQ(QVNativeGLContext::DestroyContext(other), 1);
  EXPECT_EQ(QVNativeGLContext::IsCurrent(m_record), 1);
  QVNativeGLContext::Delete(other);
}

TEST_F(QVNativeGLContextTest, AMultisampleRequestTakesFourSamplesWhereOfferedElseNone) {
  QVGLPixelFormatRequest request;
  request.multisample = 1;
  QVNativeGLContext* other = QVNativeGLContext::Create();
  const uint64_t second = m_backEnd->CreateSurface(2, Legacy::SSurfaceSpec{SRect{0, 0, 8, 8}});
  ASSERT_EQ(QVNativeGLContext::Setup(other, second, &request, nullptr), 1);
  EGLint samples = -1;
  EGLint configId = 0;
  eglQueryContext(other->display, other->context, EGL_CONFIG_ID, &configId);
  const EGLint wanted[] = {EGL_CONFIG_ID, configId, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  ASSERT_EQ(eglChooseConfig(other->display, wanted, &config, 1, &count), EGL_TRUE);
  eglGetConfigAttrib(other->display, config, EGL_SAMPLES, &samples);
  SEglConfigRequest four;
  four.samples = 4;
  EXPECT_EQ(samples, EglDisplay::GetSurfaceless()->ChooseConfig(four) != nullptr ? 4 : 0);
  QVNativeGLContext::Delete(other);
}

TEST(FitBlitRectTest, CutsTheBlitToTheVisibleViewport) {
  SRect destination;
  SRect source;
  EXPECT_TRUE(FitBlitRect(10, 20, 0, 0, 100, 100, {0, 0, 64, 48}, destination, source));
  EXPECT_EQ(destination, (SRect{10, 20, 64, 48}));
  EXPECT_EQ(source, (SRect{0, 0, 54, 28}));
  EXPECT_TRUE(FitBlitRect(-5, 0, 3, 4, 10, 10, {0, 0, 64, 48}, destination, source));
  EXPECT_EQ(destination, (SRect{-5, 0, 5, 10}));
  EXPECT_FALSE(FitBlitRect(70, 0, 0, 0, 10, 10, {0, 0, 64, 48}, destination, source));
}

}  // namespace
}  // namespace Quivane
