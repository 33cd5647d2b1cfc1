// The cursors a framework window shows, with the cursor table of the framework's resources.
#include <gtest/gtest.h>

#include <set>

#include "WindowTestFixture.h"
#include "appcore/resources/QVCursor.h"
#include "appcore/resources/QVResource.h"
#include "appcore/resources/QVResourceManager.h"
#include "appcore/resources/imaging/ResourceServices.h"
#include "gui/view/QVCursorTable.h"
#include "gui/view/QVView.h"
#include "gui/window/QVWindowCursorService.h"
#include "platform/api/NativeWindowOperations.h"
#include "platform/api/QVNativeCursor.h"

namespace Quivane {
namespace {

// The framework's resource file is the one the build writes, found beside the program as the
// application finds it.
class QVWindowCursorTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    InstallResourceServices();
    CreateResourceManager();
    QVCursorTable::Create();
  }
  void TearDown() override {
    QVCursorTable::Destroy();
    DestroyResourceManager();
    QVResource::SetImageDecoder(nullptr);
    WindowTest::TearDown();
  }
  // The window layer's handle of a registered cursor, read from the table itself.
  static uint64_t HandleOf(const QVNamedIdentifier& id) {
    return Legacy::QVNativeCursor::GetHandle(QVWindowCursorService::NativeOf(GetCursorByID(id).get()));
  }
  static uint64_t AskCursor(QVWindow& window, int32_t hitCode) {
    Legacy::SNativeMouseParam param;
    param.kind = 15;
    param.x = 50;
    param.y = 50;
    param.hitCode = hitCode;
    QVWindow::Callbacks().OnMouse(window.GetNativeWindow(), &param);
    return window.GetNativeWindow()->cursor;
  }
};

TEST_F(QVWindowCursorTest, EdgesAndCornersAskTheirSizingCursorsAndTheRestTheArrow) {
  QVWindow::Pointer window = Shown({1, QVWindow::kStyleResizable, 1, 0});
  EXPECT_EQ(GetCursorByID(kStandardArrowCursor), window->GetCursor());
  const uint64_t arrow = HandleOf(kStandardArrowCursor);
  const uint64_t northSouth = HandleOf(kSizeNSCursor);
  const uint64_t westEast = HandleOf(kSizeWECursor);
  const uint64_t falling = HandleOf(kSizeNWSECursor);
  const uint64_t rising = HandleOf(kSizeNESWCursor);
  ASSERT_NE(0u, arrow);
  ASSERT_EQ(5u, (std::set<uint64_t>{arrow, northSouth, westEast, falling, rising}).size());
  struct SCase {
    int32_t hitCode;
    uint64_t cursor;
  };
  const SCase cases[] = {{6, northSouth}, {11, northSouth}, {7, falling},  {13, falling},
                         {8, rising},     {12, rising},     {9, westEast}, {10, westEast},
                         {2, arrow},      {3, arrow},       {14, arrow},   {15, arrow}};
  for (const SCase& c : cases) EXPECT_EQ(c.cursor, AskCursor(*window, c.hitCode)) << c.hitCode;
  // Over the client, the view under the pointer decides; a view without a cursor has none,
  // and the window's own arrow stands in.
  EXPECT_EQ(arrow, AskCursor(*window, 1));
}

// A view whose cursor changes without telling anyone.
class QuietCursorView : public QVView {
 public:
  std::shared_ptr<QVCursor> GetCursor() override { return cursor; }
  std::shared_ptr<QVCursor> cursor;
};

TEST_F(QVWindowCursorTest, RefreshingAsksAgainOnlyWhereThePointerIs) {
  QVWindow::Pointer window = QVWindow::Create({1, QVWindow::kStyleNoEdges, 1, 0});
  window->SetFrame(SRect{0, 0, 200, 200});
  window->SetVisible(true);
  auto view = QVView::MakeShared<QuietCursorView>();
  window->AddView(view);
  view->Move(SRect{0, 0, 100, 100});
  Drain();
  m_backEnd->MovePointer(50, 50);
  Drain();
  const auto cross = std::make_shared<QVCursor>(QVCursor::kCross);
  const uint64_t crossHandle =
      Legacy::QVNativeCursor::GetHandle(QVWindowCursorService::NativeOf(cross.get()));
  ASSERT_NE(0u, crossHandle);
  view->cursor = cross;
  window->RefreshCursor(SRect{100, 100, 200, 200});  // the pointer lies elsewhere
  EXPECT_NE(crossHandle, window->GetNativeWindow()->cursor);
  window->RefreshCursor(SRect{0, 0, 100, 100});
  EXPECT_EQ(crossHandle, window->GetNativeWindow()->cursor);
  EXPECT_EQ(cross, window->GetCursor());
}

}  // namespace
}  // namespace Quivane
