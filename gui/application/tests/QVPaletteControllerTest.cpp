#include <gtest/gtest.h>

#include <memory>

#include "appcore/QVCommandDispatcher.h"
#include "appcore/QVCommandEventParameter.h"
#include "appcore/QVEvent.h"
#include "appcore/QVFrameworkCommands.h"
#include "appcore/display/DisplayScale.h"
#include "gui/application/QVPaletteController.h"
#include "gui/view/QVView.h"
#include "gui/window/tests/WindowTestFixture.h"
#include "platform/api/NativeWindowRecords.h"

namespace Quivane {
namespace {

constexpr int32_t kToggle = 4242;

struct SAnswer {
  uint32_t handled;
  uint32_t enabled;
  uint32_t checked;
};

// Offers a query or an execute of the command to the command chain, as a menu would.
SAnswer Offer(const QVNamedIdentifier& kind, int32_t commandId) {
  QVEvent event;
  QVCommandEventParameter command(static_cast<uint32_t>(kind.GetID()));
  command.SetCommandID(static_cast<uint32_t>(commandId));
  command.WriteToEvent(event);
  const uint32_t handled = PerformCommandEvent(event);
  const QVCommandEventParameter answer(event);
  return SAnswer{handled, answer.IsEnabled(), answer.GetCheckState()};
}

uint32_t SendToWindow(QVWindow& window, const QVNamedIdentifier& command) {
  QVEvent event;
  QVCommandEventParameter parameter(static_cast<uint32_t>(CommandExecuteEvent.GetID()));
  parameter.SetCommandID(static_cast<uint32_t>(command.GetID()));
  parameter.WriteToEvent(event);
  return window.SendEvent(event);
}

using QVPaletteControllerTest = WindowTest;

TEST_F(QVPaletteControllerTest, TheToggleCommandIsCheckedWhileShownAndShowsOrHidesTheWindow) {
  std::shared_ptr<QVWindow> palette;
  CreatePaletteWindow(palette, SRect{100, 100, 300, 250}, 26, kToggle);
  ASSERT_TRUE(palette);
  EXPECT_FALSE(palette->IsVisible());
  SAnswer answer = Offer(CommandQueryEvent, kToggle);
  EXPECT_EQ(answer.handled, 1u);
  EXPECT_EQ(answer.enabled, 1u);
  EXPECT_EQ(answer.checked, 0u);
  EXPECT_EQ(Offer(CommandExecuteEvent, kToggle).handled, 1u);
  EXPECT_TRUE(palette->IsVisible());
  EXPECT_EQ(Offer(CommandQueryEvent, kToggle).checked, 1u);
  EXPECT_EQ(Offer(CommandExecuteEvent, kToggle).handled, 1u);
  EXPECT_FALSE(palette->IsVisible());
  EXPECT_FALSE(palette->IsDestroyed());
}

TEST_F(QVPaletteControllerTest, TheCloseButtonHidesAndOtherCommandsPassBy) {
  std::shared_ptr<QVWindow> palette;
  CreatePaletteWindow(palette, SRect{100, 100, 300, 250}, 26, kToggle);
  Offer(CommandExecuteEvent, kToggle);
  EXPECT_EQ(SendToWindow(*palette, UndoCommand), 0u);
  EXPECT_TRUE(palette->IsVisible());
  EXPECT_EQ(SendToWindow(*palette, WindowCloseCommand), 1u);
  Drain();
  EXPECT_FALSE(palette->IsVisible());
  EXPECT_FALSE(palette->IsDestroyed());
}

TEST_F(QVPaletteControllerTest, ACommandAfterTheWindowIsGoneIsNotHandled) {
  std::shared_ptr<QVWindow> palette;
  CreatePaletteWindow(palette, SRect{100, 100, 300, 250}, 26, kToggle);
  auto controller = *palette->GetValue(static_cast<uint32_t>(PaletteControllerKey.GetID()))
                         .Get<std::shared_ptr<QVPaletteController>>();
  palette->SetVisible(true);
  palette->Close();
  Drain();
  palette.reset();
  EXPECT_EQ(Offer(CommandExecuteEvent, kToggle).handled, 0u);
}

TEST_F(QVPaletteControllerTest, TheClientAreaIsTheGivenRectangleAndTheScaledFrameTheMinimum) {
  std::shared_ptr<QVWindow> palette;
  CreatePaletteWindow(palette, SRect{100, 100, 300, 250}, 26, kToggle);
  palette->SetVisible(true);
  Drain();
  const SRect client = palette->GetClientView()->RectToRoot(palette->GetClientView()->GetBounds());
  EXPECT_EQ(client.GetWidth(), 200);
  EXPECT_EQ(client.GetHeight(), 150);
  const SRect frame = palette->GetFrame();
  EXPECT_EQ(frame.left + client.left, 100);
  EXPECT_EQ(frame.top + client.top, 100);
  const SSize minimum = ScaleSizeToDisplay(SSize{frame.GetWidth(), frame.GetHeight()});
  EXPECT_EQ(palette->GetNativeWindow()->minTrackWidth, minimum.width);
  EXPECT_EQ(palette->GetNativeWindow()->minTrackHeight, minimum.height);
}

}  // namespace
}  // namespace Quivane
