#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "appcore/QVEvent.h"
#include "appcore/QVEventSender.h"
#include "appcore/display/DisplayScale.h"
#include "appcore/input/QVMouseEventParameter.h"
#include "foundation/QVIdentifierRegistry.h"
#include "foundation/tests/ExceptionCode.h"
#include "gui/controls/ToolOptionMetrics.h"
#include "gui/view/QVView.h"

namespace Quivane {
namespace {

using Testing::CodeOf;

bool ScreenOf144(int32_t& x, int32_t& y) {
  x = y = 144;
  return true;
}

bool ScreenOf96(int32_t& x, int32_t& y) {
  x = y = 96;
  return true;
}

// Computes the table in the present process and prints it, so that a fresh run of this
// program shows it on its error stream.
void PrintTable() {
  EnsureToolOptionMetrics();
  std::string line = "table";
  for (int32_t entry = 1; entry <= kToolOptionMetricCount; ++entry) {
    line += " " + std::to_string(GetToolOptionMetric(entry));
  }
  std::fprintf(stderr, "%s.\n", line.c_str());
}

// The display scale and the table are both taken once per process, so each scale is
// checked in a fresh run of this program.
TEST(ToolOptionMetricsTest, AtFactorOneAndAHalfEveryBaseIsScaledAndRounded) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        SetScreenResolutionProbe(ScreenOf144);
        PrintTable();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "table 21 17 24 2 3 2 17 30 21 9 9 21\\.");
}

TEST(ToolOptionMetricsTest, AtFactorOneTheTableHoldsTheBases) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        SetScreenResolutionProbe(ScreenOf96);
        PrintTable();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "table 14 11 16 1 2 1 11 20 14 6 6 14\\.");
}

TEST(ToolOptionMetricsTest, OnlyTwelveEntriesExist) {
  EXPECT_EQ(2, CodeOf([] { GetToolOptionMetric(0); }));
  EXPECT_EQ(2, CodeOf([] { GetToolOptionMetric(13); }));
}

class ContextMenuView : public QVView {
 public:
  void OnContextMenu(QVEvent&) override { ++contextMenus; }
  int contextMenus = 0;
};

class ToolOptionEventCallbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QVIdentifierRegistry::Create();
    view = QVView::MakeShared<ContextMenuView>();
    view->ConnectCommand(static_cast<uint32_t>(kToolOptionControlCommand.GetID()), [this](QVEvent&) {
      ++commands;
      return 1u;
    });
  }

  std::shared_ptr<ContextMenuView> view;
  int commands = 0;
};

TEST_F(ToolOptionEventCallbackTest, AContextMenuReleaseOpensTheMenuAndAnythingElseSendsTheCommand) {
  QVEvent release(ContextMenuEvent.GetID());
  EXPECT_EQ(0u, ToolOptionEventCallback(*view, release));
  EXPECT_EQ(1, view->contextMenus);
  EXPECT_EQ(0, commands);

  for (const QVNamedIdentifier* id : {&ContextMenuPressEvent, &MouseLeftDownEvent, &MouseMoveEvent}) {
    QVEvent event(id->GetID());
    // Handled commands do not make the event handled.
    EXPECT_EQ(0u, ToolOptionEventCallback(*view, event));
  }
  EXPECT_EQ(1, view->contextMenus);
  EXPECT_EQ(3, commands);
}

TEST_F(ToolOptionEventCallbackTest, TheConnectionServesOneEventIdAndEndsWithItsTrackedObject) {
  auto tracked = std::make_shared<int>(0);
  ConnectToolOptionEventCallback(view, MouseLeftDownEvent.GetID(), tracked);
  QVEvent press(MouseLeftDownEvent.GetID());
  QVEvent move(MouseMoveEvent.GetID());
  EXPECT_EQ(0u, view->GetEventSender().Send(press));
  view->GetEventSender().Send(move);
  EXPECT_EQ(1, commands);

  tracked.reset();
  view->GetEventSender().Send(press);
  EXPECT_EQ(1, commands);
}

TEST_F(ToolOptionEventCallbackTest, TheConnectionDoesNotKeepTheViewAlive) {
  auto tracked = std::make_shared<int>(0);
  ConnectToolOptionEventCallback(view, MouseLeftDownEvent.GetID(), tracked);
  const std::weak_ptr<ContextMenuView> weak = view;
  view.reset();
  EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace Quivane
