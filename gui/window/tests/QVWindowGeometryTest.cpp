// Frames, client areas and coordinates of framework windows, before and after their native
// windows exist, and the views found under their client views.
#include <gtest/gtest.h>

#include "WindowTestFixture.h"
#include "appcore/display/DisplayScale.h"
#include "gui/window/QVSash.h"
#include "gui/window/QVWindowTitleBar.h"
#include "platform/api/NativeWindowOperations.h"

namespace Quivane {
namespace {

constexpr uint32_t kSizable = QVWindow::kStyleResizable | QVWindow::kStyleCaption;

class QVWindowGeometryTest : public WindowTest {};

// A resizable window with a title bar: side and bottom edges of 5 base pixels, the title bar
// of 24 above the client area and no top edge.
TEST_F(QVWindowGeometryTest, ClientAreaLiesInsideTheDecorationAndConvertsBack) {
  QVWindow::Pointer window = QVWindow::Create({1, kSizable, 1, 0});
  const SRect frame{100, 50, 500, 350};
  window->SetFrame(frame);
  const int32_t edgeX = ScaleToDisplayX(5);
  const int32_t edgeY = ScaleToDisplayY(5);
  const int32_t bar = ScaleToDisplayY(24);
  const SRect client{100 + edgeX, 50 + bar, 500 - edgeX, 350 - edgeY};
  EXPECT_EQ(client, window->ClientFromFrame(frame));
  EXPECT_EQ(frame, window->FrameFromClient(client));
  EXPECT_EQ((SRect{0, 0, client.GetWidth(), client.GetHeight()}), window->GetClientRect());

  // Created, the conversions hold for the native window's frame too.
  window->SetVisible(true);
  window->SetFrameFromClient(SRect{200, 100, 400, 300});
  Drain();
  EXPECT_EQ((SRect{200 - edgeX, 100 - bar, 400 + edgeX, 300 + edgeY}), window->GetFrame());
  EXPECT_EQ((SRect{0, 0, 200, 200}), window->GetClientRect());
  EXPECT_EQ((SRect{0, 0, 200, 200}), window->GetClientView()->GetBounds());
}

TEST_F(QVWindowGeometryTest, NativeFrameWindowsHaveNoMarginsOnThisSystem) {
  QVWindow::Pointer window = QVWindow::Create({1, QVWindow::kStyleNativeFrame | kSizable, 1, 0});
  window->SetFrameFromClient(SRect{10, 20, 310, 220});
  EXPECT_EQ((SRect{10, 20, 310, 220}), window->GetFrame());
  EXPECT_EQ((SRect{0, 0, 300, 200}), window->GetRootView()->GetBounds());
  EXPECT_EQ((SRect{0, 0, 300, 200}), window->GetClientView()->GetFrame());
  window->SetVisible(true);
  EXPECT_EQ((SRect{10, 20, 310, 220}), window->ClientFromFrame(window->GetFrame()));
  EXPECT_EQ((SRect{0, 0, 300, 200}), window->GetClientRect());
}

TEST_F(QVWindowGeometryTest, MoveToKeepsTheSizeBeforeAndAfterCreation) {
  QVWindow::Pointer window = QVWindow::Create({1, 0, 1, 0});
  window->SetFrame(SRect{0, 0, 120, 80});
  window->MoveTo(SPoint{40, 30});
  EXPECT_EQ((SRect{40, 30, 160, 110}), window->GetFrame());
  window->SetVisible(true);
  window->MoveTo(SPoint{-20, 300});
  SRect native;
  Legacy::NativeWindowGetFrame(window->GetNativeWindow(), native);
  EXPECT_EQ((SRect{-20, 300, 100, 380}), native);
}

TEST_F(QVWindowGeometryTest, ScreenPointsAreOffsetByTheWindowsPlaceAndKeepTheirFraction) {
  QVWindow::Pointer window = QVWindow::Create({1, 0, 1, 0});
  window->SetFrame(SRect{300, 200, 500, 400});
  // Before creation by the remembered frame, after it by the native window.
  for (const bool created : {false, true}) {
    if (created) {
      window->SetVisible(true);
      window->MoveTo(SPoint{310, 205});
    }
    const SRect frame = window->GetFrame();
    EXPECT_EQ((SPoint{frame.left + 7, frame.top + 9}), window->ClientToScreen(SPoint{7, 9})) << created;
    EXPECT_EQ((SPoint{7, 9}), window->ScreenToClient(SPoint{frame.left + 7, frame.top + 9})) << created;
    const SPointD screen = window->ClientToScreen(SPointD{2.25, -1.5});
    EXPECT_DOUBLE_EQ(frame.left + 2.25, screen.x) << created;
    EXPECT_DOUBLE_EQ(frame.top - 1.5, screen.y) << created;
    const SPointD back = window->ScreenToClient(screen);
    EXPECT_DOUBLE_EQ(2.25, back.x) << created;
    EXPECT_DOUBLE_EQ(-1.5, back.y) << created;
  }
}

TEST_F(QVWindowGeometryTest, NormalFrameOfAMaximisedWindowIsWhereARestoreReturns) {
  QVWindow::Pointer window = Shown({1, kSizable | QVWindow::kStyleMaximizeButton, 1, 0});
  window->SetFrame(SRect{100, 100, 400, 300});
  window->Maximize();
  ASSERT_TRUE(window->IsMaximized());
  EXPECT_EQ((SRect{100, 100, 400, 300}), window->GetNormalFrame());
  window->SetNormalFrame(SRect{50, 60, 250, 160});
  EXPECT_TRUE(window->IsMaximized());  // the maximised frame itself stays
  window->Restore();
  EXPECT_EQ((SRect{50, 60, 250, 160}), window->GetFrame());
  // In the normal state the normal frame is the frame.
  window->SetNormalFrame(SRect{0, 0, 300, 200});
  EXPECT_EQ((SRect{0, 0, 300, 200}), window->GetFrame());
  EXPECT_EQ((SRect{0, 0, 300, 200}), window->GetNormalFrame());
}

TEST_F(QVWindowGeometryTest, NormalFrameOfARolledUpWindowHasItsUnrolledHeight) {
  QVWindow::Pointer window = Shown({1, kSizable, 1, QVWindow::kBehaviourRollUp});
  window->SetFrame(SRect{100, 100, 400, 400});
  window->Minimize();
  ASSERT_TRUE(window->IsRolledUp());
  const SRect rolled = window->GetFrame();
  ASSERT_LT(rolled.GetHeight(), 300);
  EXPECT_EQ((SRect{100, 100, 400, 400}), window->GetNormalFrame());
  // Rolled up, only the height to unroll to is taken.
  window->SetNormalFrame(SRect{0, 0, 50, 250});
  EXPECT_EQ(rolled, window->GetFrame());
  window->Restore();
  EXPECT_EQ((SRect{100, 100, 400, 350}), window->GetFrame());
}

TEST_F(QVWindowGeometryTest, MaximisedFrameGivenBeforeCreationServesAMaximiseBeforeCreation) {
  QVWindow::Pointer window = QVWindow::Create({1, kSizable, 1, 0});
  window->SetFrame(SRect{10, 10, 110, 110});
  window->SetMaximizedFrame(SRect{0, 0, 800, 600});
  EXPECT_EQ((SRect{10, 10, 110, 110}), window->GetFrame());
  window->Maximize();
  EXPECT_TRUE(window->IsMaximized());
  EXPECT_EQ((SRect{0, 0, 800, 600}), window->GetFrame());
  // An empty one changes nothing.
  QVWindow::Pointer other = QVWindow::Create({1, kSizable, 1, 0});
  other->SetFrame(SRect{10, 10, 110, 110});
  other->SetMaximizedFrame(SRect{50, 50, 50, 90});
  other->Maximize();
  EXPECT_EQ((SRect{10, 10, 110, 110}), other->GetFrame());
}

TEST_F(QVWindowGeometryTest, ViewsAreFoundUnderTheClientViewOnly) {
  QVWindow::Pointer window = QVWindow::Create({1, kSizable | QVWindow::kStyleCloseButton, 1, 0});
  EXPECT_TRUE(window->GetClientChildren().empty());
  auto first = QVView::Create();
  auto second = QVView::Create();
  auto nested = QVView::Create();
  first->SetID(3);
  second->SetID(4);
  nested->SetID(5);
  window->AddView(first);
  window->AddView(second);
  second->AddChild(nested);
  EXPECT_EQ(first, window->FindView(3));
  EXPECT_EQ(nested, window->FindView(5));
  EXPECT_EQ(nullptr, window->FindView(0));
  EXPECT_EQ(nullptr, window->FindView(9));
  // The decoration lies beside the client view, out of reach.
  window->GetTitleBar()->SetID(9);
  EXPECT_EQ(nullptr, window->FindView(9));
  const std::vector<QVView::Pointer> children = window->GetClientChildren();
  ASSERT_EQ(2u, children.size());
  EXPECT_EQ(first, children[0]);
  EXPECT_EQ(second, children[1]);
}

}  // namespace
}  // namespace Quivane
