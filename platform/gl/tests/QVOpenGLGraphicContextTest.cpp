#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/gl/QVNativeGLContext.h"
#include "platform/gl/tests/OpenGLViewTestSupport.h"
#include "raster/draw/QVFont.h"
#include "raster/draw/tests/RecordingFontSeam.h"

namespace Quivane {
namespace {

using Legacy::SNativeWindow;

const QVRGBColor kInk = QVRGBColor::From8(200, 90, 30);

QVVOffscreen::Pointer ColourImage(int32_t width, int32_t height) {
  auto image = QVVOffscreen::CreateShared();
  image->SetupFourChannel(width, height, 1);
  QVVOffscreenAccessor writer(image.get());
  EXPECT_EQ(writer.BeginRect(1, {0, 0, width, height}), 1);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      writer.MoveTo(x, y);
      // Alpha, then blue, green and red.
      writer.SetPixel(static_cast<uint8_t>(200 - x - y), static_cast<uint8_t>(x * 37 + y * 11),
                      static_cast<uint8_t>(x * 9), static_cast<uint8_t>(y * 13));
    }
  }
  return image;
}

QVVOffscreen::Pointer Coverage(int32_t width, int32_t height) {
  auto mask = QVVOffscreen::CreateShared();
  mask->SetupSingleChannel(width, height, 1);
  QVVOffscreenAccessor writer(mask.get());
  EXPECT_EQ(writer.BeginRect(1, {0, 0, width, height}), 1);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      writer.MoveTo(x, y);
      writer.SetAlpha(static_cast<uint8_t>((x * 23 + y * 7) % 256));
    }
  }
  return mask;
}

class QVOpenGLGraphicContextTest : public OpenGLViewTest {
 protected:
  // The same calls on the OpenGL context and the software one, over the same opaque ground.
  void OnBoth(const std::function<void(QVGraphicContext&)>& draw) {
    QVOpenGLGraphicContext& gl = AddContext();
    for (QVGraphicContext* gc :
         {static_cast<QVGraphicContext*>(&gl), static_cast<QVGraphicContext*>(&m_soft)}) {
      gc->SetOrigin({0, 0});
      gc->SetClipRect({0, 0, kSize, kSize});
      gc->FillRect(0, 0, kSize, kSize, QVRGBColor::From8(20, 40, 60), QVChannel::From8(255));
      draw(*gc);
    }
    ASSERT_EQ(QVNativeGLContext::MakeCurrent(gl.GetNative()), 1);
  }
};

TEST_F(QVOpenGLGraphicContextTest, OpaqueShapesGiveTheSoftwarePixels) {
  struct SCase {
    const char* name;
    std::function<void(QVGraphicContext&)> draw;
  };
  const SCase cases[] = {
      {"rectangle", [](QVGraphicContext& gc) { gc.FillRect(5, 6, 30, 21, kInk, QVChannel::From8(255)); }},
      {"moved rectangle",
       [](QVGraphicContext& gc) {
         gc.SetOrigin({7, 3});
         gc.FillRect(-2, 0, 12, 9, kInk, QVChannel::From8(255));
       }},
      {"clipped rectangle",
       [](QVGraphicContext& gc) {
         gc.SetClipRect({10, 10, 20, 40});
         gc.FillRect(0, 0, 50, 30, kInk, QVChannel::From8(255));
       }},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    OnBoth(c.draw);
    ExpectSamePixels(0, true);
  }
}

TEST_F(QVOpenGLGraphicContextTest, TheScissorKeepsFillRectInsideTheClip) {
  QVOpenGLGraphicContext& gl = AddContext();
  gl.SetClipRect({10, 10, 20, 20});
  gl.FillRect(0, 0, kSize, kSize, kInk, QVChannel::From8(255));
  EXPECT_EQ(GLPixel(10, 10), (std::vector<uint8_t>{200, 90, 30, 255}));
  EXPECT_EQ(GLPixel(19, 19), (std::vector<uint8_t>{200, 90, 30, 255}));
  EXPECT_EQ(GLPixel(20, 15)[3], 0);
  EXPECT_EQ(GLPixel(9, 15)[3], 0);
  EXPECT_EQ(GLPixel(15, 20)[3], 0);
}

TEST_F(QVOpenGLGraphicContextTest, AWidthThreeLineRunsOnePixelUpAndLeft) {
  QVOpenGLGraphicContext& gl = AddContext();
  gl.DrawLine(10, 10, 20, 10, 3, kInk, QVChannel::From8(255));
  // From (9, 9) to (19, 9): the columns 9 to 18 around row 9.
  EXPECT_EQ(GLPixel(9, 9)[0], 200);
  EXPECT_EQ(GLPixel(18, 9)[0], 200);
  EXPECT_EQ(GLPixel(19, 9)[0], 0);
  EXPECT_EQ(GLPixel(8, 9)[0], 0);
  EXPECT_EQ(GLPixel(12, 11)[0], 0);
}

TEST_F(QVOpenGLGraphicContextTest, LinesLeaveBlendingAsTheCallerSetIt) {
  QVOpenGLGraphicContext& gl = AddContext();
  gl.DrawLine(2, 5, 40, 5, 1, kInk, QVChannel::From8(100));
  // Without blending the alpha lands in the target's alpha, the colour unweighted.
  EXPECT_EQ(GLPixel(10, 5), (std::vector<uint8_t>{200, 90, 30, 100}));
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  gl.FillRect(0, 20, 10, 30, QVRGBColor::From8(255, 255, 255), QVChannel::From8(128));
  EXPECT_NEAR(GLPixel(5, 25)[0], 128, 1);
  EXPECT_EQ(glIsEnabled(GL_BLEND), GL_TRUE);
}

TEST_F(QVOpenGLGraphicContextTest, CoverageAndTintedImagesBlendLikeTheSoftwareContext) {
  const QVVOffscreen::Pointer mask = Coverage(40, 30);
  const QVVOffscreen::Pointer image = ColourImage(30, 20);
  struct SCase {
    const char* name;
    std::function<void(QVGraphicContext&)> draw;
  };
  const SCase cases[] = {
      {"coverage",
       [&](QVGraphicContext& gc) {
         gc.DrawMask(3, 4, mask, 2, 1, 36, 28, false, kInk, QVChannel::From8(200));
       }},
      {"untinted",
       [&](QVGraphicContext& gc) {
         gc.DrawImageToned(5, 6, image, 0, 0, 30, 20, 0, kInk, QVChannel::From8(0), QVChannel::From8(255));
       }},
      {"half tinted, moved and faded",
       [&](QVGraphicContext& gc) {
         gc.SetOrigin({4, -2});
         gc.DrawImageToned(5, 6, image, 3, 2, 25, 18, 0, kInk, QVChannel::From8(120), QVChannel::From8(170));
       }},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    OnBoth(c.draw);
    ExpectSamePixels(1, false);
  }
}

TEST_F(QVOpenGLGraphicContextTest, AFullTintDrawsTheTintWithImageAlphaTimesAlpha) {
  QVOpenGLGraphicContext& gl = AddContext();
  const QVVOffscreen::Pointer image = ColourImage(30, 20);
  gl.DrawImageToned(0, 0, image, 0, 0, 30, 20, 0, kInk, QVChannel::From8(255), QVChannel::From8(128));
  for (const SPoint p : {SPoint{0, 0}, SPoint{4, 3}, SPoint{20, 10}}) {
    SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
    const uint32_t a = (200u - p.x - p.y) * 128 / 255;  // the image alpha set by ColourImage
    const std::vector<uint8_t> got = GLPixel(p.x, p.y);
    EXPECT_NEAR(got[0], 200 * a / 255, 1);
    EXPECT_NEAR(got[1], 90 * a / 255, 1);
    EXPECT_NEAR(got[2], 30 * a / 255, 1);
    EXPECT_EQ(got[3], 255);  // the alpha-only second quad
  }
}

TEST_F(QVOpenGLGraphicContextTest, DirectModeOneUploadsSamplesAndOtherModesDrawTintless) {
  QVOpenGLGraphicContext& gl = AddContext();
  const QVVOffscreen::Pointer image = ColourImage(8, 8);
  gl.DrawImageDirect(0, 0, image, 0, 0, 8, 8, 1);
  const std::vector<uint8_t> expected = {static_cast<uint8_t>(4 * 13), static_cast<uint8_t>(3 * 9),
                                         static_cast<uint8_t>(3 * 37 + 4 * 11),
                                         static_cast<uint8_t>(200 - 7)};
  EXPECT_EQ(GLPixel(3, 4), expected);  // unblended: the alpha comes along

  auto grey = QVVOffscreen::CreateShared();
  grey->SetupGrayAlpha(4, 4, 1);
  {
    QVVOffscreenAccessor writer(grey.get());
    ASSERT_EQ(writer.BeginRect(1, {0, 0, 4, 4}), 1);
    writer.MoveTo(1, 1);
    *writer.GetPixel() = 77;
    *writer.GetAlpha() = 255;
  }
  gl.DrawImageDirect(20, 0, grey, 0, 0, 4, 4, 1);
  EXPECT_EQ(GLPixel(21, 1), (std::vector<uint8_t>{77, 77, 77, 255}));  // grey, not red

  auto wide = QVVOffscreen::CreateShared();
  wide->SetupFourChannel(4, 4, 2);
  gl.DrawImageDirect(30, 0, wide, 0, 0, 4, 4, 1);
  EXPECT_EQ(GLPixel(31, 1), (std::vector<uint8_t>{0, 0, 0, 0}));

  // Mode 2 is the untinted tinted image: blended with the image's own alpha.
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  gl.DrawImageDirect(0, 0, image, 0, 0, 8, 8, 2);
  const uint32_t a = 200 - 7;
  EXPECT_NEAR(GLPixel(3, 4)[0], uint32_t(4 * 13) * a / 255, 1);
  EXPECT_EQ(GLPixel(3, 4)[3], 255);
}

TEST_F(QVOpenGLGraphicContextTest, ImageKindOneCopiesAndOtherKindsDrawNothing) {
  QVOpenGLGraphicContext& gl = AddContext();
  const QVVOffscreen::Pointer image = ColourImage(8, 8);
  gl.DrawOffscreen(0, 0, image, 0, 0, 8, 8, QVChannel::From8(255), 2);
  EXPECT_EQ(GLPixel(3, 4), (std::vector<uint8_t>{0, 0, 0, 0}));
  gl.DrawOffscreen(0, 0, image, 0, 0, 8, 8, QVChannel::From8(255), 1);
  EXPECT_EQ(GLPixel(3, 4)[0], 4 * 13);
}

TEST_F(QVOpenGLGraphicContextTest, TextThroughTheBaseSlotsEndsInCoverage) {
  RecordingFontSeam seam;
  seam.coverage = [](int32_t x, int32_t y) { return static_cast<uint8_t>((x * 40 + y * 9) % 256); };
  QVFont font{QVString("Sans"), 9.0, 0};
  QVOpenGLGraphicContext& gl = AddContext();
  gl.FillRect(0, 0, kSize, kSize, QVRGBColor::From8(20, 40, 60), QVChannel::From8(255));
  gl.DrawText(4, 5, QVString("Caption"), font, kInk, QVChannel::From8(220));
  // The same coverage drawn by the software context's coverage slot.
  const SSize size = font.GetStringSize(QVString("Caption"), 0);
  auto coverage = QVVOffscreen::CreateShared();
  font.RenderText(coverage, QVString("Caption"), size, 0);
  m_soft.FillRect(0, 0, kSize, kSize, QVRGBColor::From8(20, 40, 60), QVChannel::From8(255));
  m_soft.DrawMask(4, 5, coverage, 0, 0, size.width, size.height, false, kInk, QVChannel::From8(220));
  ASSERT_GT(size.width, 0);
  EXPECT_NE(GLPixel(4 + size.width - 1, 5)[0], 20);
  ExpectSamePixels(1, false);
}

TEST_F(QVOpenGLGraphicContextTest, ASharedContextSeesTheMastersTextures) {
  QVOpenGLGraphicContext& master = AddContext();
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  const uint8_t texel[4] = {10, 20, 30, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
  glFinish();

  QVOpenGLGraphicContext& shared = AddContext(&master);
  EXPECT_EQ(glIsTexture(texture), GL_TRUE);
  // Drawn with the master's texture in the shared context.
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(-1, -1);
  glTexCoord2f(1, 0);
  glVertex2f(1, -1);
  glTexCoord2f(1, 1);
  glVertex2f(1, 1);
  glTexCoord2f(0, 1);
  glVertex2f(-1, 1);
  glEnd();
  glDisable(GL_TEXTURE_2D);
  EXPECT_EQ(GLPixel(30, 30), (std::vector<uint8_t>{10, 20, 30, 255}));
  EXPECT_EQ(shared.IsCreated(), 1);

  QVOpenGLGraphicContext& alone = AddContext();
  EXPECT_EQ(alone.IsCreated(), 1);
  EXPECT_EQ(glIsTexture(texture), GL_FALSE);
}

TEST_F(QVOpenGLGraphicContextTest, AFailedCreationDrawsNothing) {
  QVOpenGLGraphicContext& drawn = AddContext();
  QVOpenGLGraphicContext failed;
  EXPECT_EQ(failed.Init(m_window, 9999), 0);
  EXPECT_EQ(failed.Init(nullptr, 1), 0);
  EXPECT_EQ(failed.IsCreated(), 0);
  EXPECT_EQ(failed.BeginDraw(), 0);
  failed.SetClipRect({0, 0, kSize, kSize});
  failed.FillRect(0, 0, kSize, kSize, kInk, QVChannel::From8(255));
  failed.EndDraw();
  // The context that was current stays so, untouched.
  EXPECT_EQ(QVNativeGLContext::IsCurrent(drawn.GetNative()), 1);
  EXPECT_EQ(GLPixel(5, 5), (std::vector<uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(failed.Release(), 1);
}

TEST_F(QVOpenGLGraphicContextTest, ReleaseOfTheCurrentContextLeavesNoneCurrent) {
  QVOpenGLGraphicContext& gl = AddContext();
  ASSERT_EQ(QVNativeGLContext::IsCurrent(gl.GetNative()), 1);
  EXPECT_EQ(gl.Release(), 1);
  EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
  EXPECT_EQ(gl.IsCreated(), 0);
  EXPECT_EQ(gl.BeginDraw(), 0);
  EXPECT_EQ(gl.Release(), 1);  // nothing left to release
}

TEST_F(QVOpenGLGraphicContextTest, EveryOperationMakesItsOwnContextCurrent) {
  QVOpenGLGraphicContext& first = AddContext();
  QVOpenGLGraphicContext& second = AddContext();
  ASSERT_EQ(QVNativeGLContext::IsCurrent(second.GetNative()), 1);
  first.FillRect(0, 0, 4, 4, kInk, QVChannel::From8(255));
  EXPECT_EQ(QVNativeGLContext::IsCurrent(first.GetNative()), 1);
  EXPECT_EQ(GLPixel(1, 1), (std::vector<uint8_t>{200, 90, 30, 255}));
  ASSERT_EQ(QVNativeGLContext::MakeCurrent(second.GetNative()), 1);
  EXPECT_EQ(GLPixel(1, 1), (std::vector<uint8_t>{0, 0, 0, 0}));
}

}  // namespace
}  // namespace Quivane
