// A static icon in a window on a real X server: the pixels the server shows.
#include <gtest/gtest.h>

#include <vector>

#include "appcore/resources/QVPiece.h"
#include "gui/controls/QVStaticIcon.h"
#include "gui/window/QVWindow.h"
#include "gui/window/tests/X11WindowTestFixture.h"
#include "platform/tests/XvfbEnvironment.h"
#include "raster/QVVOffscreen.h"
#include "raster/draw/QVVOffscreenGraphicContext.h"

namespace Quivane {
namespace {

using namespace Legacy;

class QVStaticIconX11Test : public X11WindowTest {
 protected:
  void SetUp() override {
    if (!XvfbEnvironment::Running()) GTEST_SKIP() << "Xvfb is not available";
    SwapMemoryTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartWindowing());
  }
  void TearDown() override {
    if (!m_x11) return;
    StopWindowing();
    SwapMemoryTest::TearDown();
  }
};

// A piece of one colour, opaque.
QVPiece FlatPiece(int32_t size, const QVRGBColor& colour) {
  auto image = QVVOffscreen::CreateShared();
  image->SetupFourChannel(static_cast<uint32_t>(size), static_cast<uint32_t>(size), 1);
  QVVOffscreenGraphicContext context;
  context.SetTarget(image);
  context.SetClipRect(SRect{0, 0, size, size});
  context.FillRect(0, 0, size, size, colour, QVChannel::From8(255));
  context.SetTarget(nullptr);
  return QVPiece(image);
}

TEST_F(QVStaticIconX11Test, TheServerShowsTheCentredPieceOnTheWindowBackground) {
  QVWindow::Pointer window = ShowMapped({1, QVWindow::kStyleNativeFrame, 1, 0}, SRect{0, 0, 120, 80});
  auto icon = QVStaticIcon::Create();
  window->AddView(icon);
  icon->Move(SRect{0, 0, 32, 32});
  icon->SetIconPiece(FlatPiece(16, QVRGBColor::From8(200, 30, 60)));
  icon->Invalidate();
  const std::vector<int> piece{200, 30, 60};
  const std::vector<int> background{244, 247, 252};
  ASSERT_TRUE(PumpMessagesUntil([&] { return WindowPixel(*window, 8, 8) == piece; }));
  for (const SPoint inside : {SPoint{8, 8}, SPoint{23, 8}, SPoint{8, 23}, SPoint{23, 23}, SPoint{15, 16}})
    EXPECT_EQ(piece, WindowPixel(*window, inside.x, inside.y)) << inside.x << "," << inside.y;
  for (const SPoint outside :
       {SPoint{7, 8}, SPoint{8, 7}, SPoint{24, 23}, SPoint{23, 24}, SPoint{0, 0}, SPoint{31, 31}})
    EXPECT_EQ(background, WindowPixel(*window, outside.x, outside.y)) << outside.x << "," << outside.y;
}

}  // namespace
}  // namespace Quivane
