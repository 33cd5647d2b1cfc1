#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/gl/QVNativeGLContext.h"
#include "platform/gl/tests/OpenGLViewTestSupport.h"
#include "raster/mipmap/QVMipmap.h"
#include "raster/render/DisplaySettings.h"
#include "raster/render/QVRender.h"
#include "raster/render/QVRenderTarget.h"
#include "raster/render/tests/RenderTestDoubles.h"

namespace Quivane {
namespace {

// A canvas view drawn by the display composition: its margins with FillRect, its cache with
// the image copy.
class OpenGLViewRenderTest : public OpenGLViewTest {
 protected:
  void SetUp() override {
    OpenGLViewTest::SetUp();
    SetDisplayThreadCount(2);
  }
  void TearDown() override {
    SetDisplayThreadCount(0);
    OpenGLViewTest::TearDown();
  }

  // A canvas smaller than the view, of pixels that vary in colour and alpha.
  static std::shared_ptr<TestRenderCanvas> MakeCanvas() {
    auto base = QVVOffscreen::CreateShared();
    base->SetupFourChannel(40, 30, 1);
    {
      QVVOffscreenAccessor writer(base.get());
      EXPECT_EQ(writer.BeginAll(1), 1);
      for (int32_t y = 0; y < 30; ++y) {
        for (int32_t x = 0; x < 40; ++x) {
          writer.MoveTo(x, y);
          writer.SetPixel(x < 10 ? 0 : 255, static_cast<uint8_t>(x * 6), static_cast<uint8_t>(y * 8),
                          static_cast<uint8_t>(x * y));
        }
      }
    }
    QVMipmap::Pointer layer = QVMipmap::Create(nullptr);
    layer->SetBaseOffscreen(base);
    layer->BuildLevels(0, 0, 0);
    auto render = QVVOffscreen::CreateShared();
    render->SetupFourChannel(40, 30, 1);
    QVMipmap::Pointer composite = QVMipmap::Create(nullptr);
    composite->SetBaseOffscreen(render);
    composite->AllocateLevels(0, 0, 0);
    return std::make_shared<TestRenderCanvas>(std::vector<STestLayer>{{layer, 256, 0}}, composite);
  }
};

TEST_F(OpenGLViewRenderTest, AWholeViewShowsWhatTheSoftwareContextShows) {
  const std::shared_ptr<TestRenderCanvas> canvas = MakeCanvas();
  QVRender render;
  render.SetSimdKernelsAllowed(0);
  render.SetQuality(1);
  render.SetThreadLimit(1);
  render.SetTarget(TestRenderDocument(canvas));
  render.SetView(100, 0, 0, 0);
  QVOpenGLGraphicContext& gl = AddContext();
  const SRect bounds{0, 0, kSize, kSize};
  const QVRenderTarget software{&m_soft, bounds};
  const QVRenderTarget opengl{&gl, bounds};
  render.ExposeViewRect(software, bounds, 0, 1);
  render.Draw(software, bounds);
  render.Draw(opengl, bounds);
  ASSERT_EQ(QVNativeGLContext::MakeCurrent(gl.GetNative()), 1);
  // The canvas, not only the margins: a canvas pixel differs from the margin colour.
  const SPoint corner = render.RenderPointToView(bounds, SPoint{39, 29});
  EXPECT_NE(GLPixel(corner.x, corner.y), GLPixel(0, 0));
  // The colours alike; the upload brings the cache's alpha into the window's alpha, which the
  // screen does not show, where the software copy makes it full.
  ExpectSamePixels(0, false);
}

}  // namespace
}  // namespace Quivane
