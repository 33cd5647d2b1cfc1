#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "appcore/QVCommandEventParameter.h"
#include "appcore/QVEvent.h"
#include "appcore/QVEventSender.h"
#include "appcore/menu/QVMenu.h"
#include "appcore/menu/QVMenuItem.h"
#include "gui/menu/QVMenuView.h"
#include "gui/window/tests/WindowTestFixture.h"
#include "platform/fonts/QVFreeTypeFontSeam.h"
#include "raster/draw/QVFontManager.h"
#include "raster/draw/QVNativeFontSeam.h"

namespace {

using namespace Quivane;

// The captions are measured in the system's interface font.
class QVMenuViewTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    QVNativeFontSeam::Install(&m_fonts);
    QVFontManager::Create();
  }
  void TearDown() override {
    QVFontManager::Destroy();
    QVNativeFontSeam::Install(nullptr);
    WindowTest::TearDown();
  }

  QVFreeTypeFontSeam m_fonts;
};

TEST_F(QVMenuViewTest, EveryItemIsAskedOnceAtEachLayoutAndUnansweredStatesStay) {
  auto view = QVView::MakeShared<QVMenuView>();
  std::vector<uint32_t> asked;
  QVConnection connection =
      view->GetEventSender().ConnectEvent(CommandQueryEvent.GetID(), [&](QVEvent& event) {
        QVCommandEventParameter query(event);
        asked.push_back(query.GetCommandID());
        if (query.GetCommandID() != 2) return 0u;
        query.SetText(QVString(u"Renamed"));
        query.WriteToEvent(event);
        return 1u;
      });
  auto menu = std::make_shared<QVMenu>();
  menu->AppendItem(QVMenuItem::CreateItem(0, QVString(u"One"), 1));
  menu->AppendItem(QVMenuItem::CreateSeparator());
  menu->AppendItem(QVMenuItem::CreateItem(0, QVString(u"Two"), 2));
  menu->AppendItem(QVMenuItem::CreateItem(0, QVString(u"None"), 0));
  menu->GetItem(0)->SetEnabled(1);
  view->SetMenu(menu);
  EXPECT_EQ(asked, (std::vector<uint32_t>{1, 2})) << "once per item with a command";
  EXPECT_EQ(menu->GetItem(2)->GetText(), QVString(u"Renamed"));
  EXPECT_EQ(menu->GetItem(0)->IsEnabled(), 1) << "an unanswered query leaves the item's state";
  view->SetMenu(menu);
  EXPECT_EQ(asked.size(), 4u);
  // The first and last rows reach the view's edges; the rows follow one another.
  const SRect frame = view->GetFrame();
  EXPECT_EQ(view->GetItemRect(0).top, 0);
  EXPECT_EQ(view->GetItemRect(3).bottom, frame.bottom);
  for (int32_t i = 1; i < 4; ++i) EXPECT_EQ(view->GetItemRect(i).top, view->GetItemRect(i - 1).bottom);
  EXPECT_LT(view->GetItemRect(1).GetHeight(), view->GetItemRect(2).GetHeight()) << "a separator is lower";
  EXPECT_EQ(view->GetItemRect(4), SRect{});
}

TEST_F(QVMenuViewTest, WithoutItemsTheViewKeepsItsSmallestFrames) {
  auto view = QVView::MakeShared<QVMenuView>();
  view->SetMenu(nullptr);
  EXPECT_EQ(view->GetFrame(), (SRect{0, 0, 1, 1}));
  view->SetMenu(std::make_shared<QVMenu>());
  EXPECT_EQ(view->GetFrame(), (SRect{0, 0, 76, 6}));
}

}  // namespace
