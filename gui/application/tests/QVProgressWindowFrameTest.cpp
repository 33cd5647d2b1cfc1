#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "appcore/QVBusyCounter.h"
#include "appcore/QVPostedEventReceiver.h"
#include "appcore/application/ApplicationTextTable.h"
#include "appcore/application/QVProgressWindow.h"
#include "gui/application/QVProgressWindowFrame.h"
#include "gui/controls/QVProgressBar.h"
#include "gui/controls/QVPushButton.h"
#include "gui/controls/QVStaticText.h"
#include "gui/view/QVView.h"
#include "gui/window/tests/WindowTestFixture.h"
#include "platform/fonts/QVFreeTypeFontSeam.h"
#include "raster/draw/QVFontManager.h"

namespace Quivane {
namespace {

// The progress window over the in-memory back end, its requests delivered by the native
// application's posted calls.
class QVProgressWindowFrameTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Legacy::QVNativeApplicationCallbacks callbacks;
    callbacks.postedCall = &QVPostedEventReceiver::Receive;
    m_application = Legacy::QVNativeApplication::Create(
        callbacks, QVString(u"0D3B1C7E-5A2F-4B86-9E41-7C2D8A6F3B12"), 0, nullptr);
    ASSERT_NE(m_application, nullptr);
    // The entry's cancel button measures its label in the interface font.
    QVNativeFontSeam::Install(&m_fonts);
    QVFontManager::Create();
    CreateBusySignals();
    ApplicationTextTable::Create();
    ApplicationTextTable::Set(ApplicationTextTable::ApplicationTitleKey, QVString(u"Fennivale"));
    frame = std::make_shared<QVProgressWindowFrame>();
    QVProgressWindow::Create(frame);
  }
  void TearDown() override {
    QVProgressWindow::Destroy();
    ApplicationTextTable::Destroy();
    DestroyBusySignals();
    QVFontManager::Destroy();
    QVNativeFontSeam::Install(nullptr);
    Legacy::QVNativeApplication::Destroy(m_application);
    WindowTest::TearDown();
  }

  std::vector<std::shared_ptr<QVView>> Panels() const {
    return frame->GetWindow()->GetClientView()->GetChildren().at(0)->GetChildren();
  }

  std::shared_ptr<QVProgressWindowFrame> frame;
  Legacy::QVNativeApplication* m_application = nullptr;
  QVFreeTypeFontSeam m_fonts;
};

TEST_F(QVProgressWindowFrameTest, TwoEntriesStackInOneWindowWhichGoesWithTheLast) {
  const int32_t first = OpenProgress(1);
  const int32_t second = OpenProgress(1);
  EXPECT_EQ(first, 100);
  EXPECT_EQ(second, 101);
  Drain();
  ASSERT_TRUE(frame->GetWindow());
  EXPECT_TRUE(frame->GetWindow()->IsVisible());
  EXPECT_TRUE(frame->GetWindow()->GetTitle() == QVString(u"Fennivale"));
  EXPECT_TRUE(IsBusy());
  const auto panels = Panels();
  ASSERT_EQ(panels.size(), 2u);
  EXPECT_EQ(panels[0]->GetFrame().top, 0);
  EXPECT_EQ(panels[1]->GetFrame().top, panels[0]->GetFrame().bottom);
  const SRect client = frame->GetWindow()->GetClientView()->GetFrame();
  EXPECT_EQ(client.GetHeight(), panels[1]->GetFrame().bottom);
  EXPECT_EQ(client.GetWidth(), panels[0]->GetFrame().GetWidth());

  CloseProgress(first);
  Drain();
  ASSERT_EQ(Panels().size(), 1u);
  EXPECT_EQ(Panels()[0]->GetFrame().top, 0);
  EXPECT_TRUE(IsBusy());
  const auto window = frame->GetWindow();
  CloseProgress(second);
  Drain();
  EXPECT_FALSE(frame->GetWindow());
  EXPECT_TRUE(window->IsDestroyed());
  EXPECT_FALSE(IsBusy());
  EXPECT_EQ(OpenProgress(0), 100);
}

TEST_F(QVProgressWindowFrameTest, RequestsFromAWorkerReachTheEntryInOrder) {
  const int32_t id = OpenProgress(1);
  std::thread worker([id] {
    SetProgressText(id, QVString(u"Saving pages"));
    SetProgressIndeterminate(id, 1);
    SetProgressLimit(id, 200);
    SetProgressPosition(id, 50);
    SetProgressPosition(id, 100);
  });
  worker.join();
  Drain();
  const auto panel = Panels().at(0);
  auto text = std::dynamic_pointer_cast<QVStaticText>(panel->GetChildren().at(0));
  auto bar = std::dynamic_pointer_cast<QVProgressBar>(panel->GetChildren().at(1));
  ASSERT_TRUE(text && bar);
  EXPECT_TRUE(text->GetText() == QVString(u"Saving pages"));
  EXPECT_FALSE(bar->IsIndeterminate());
  EXPECT_EQ(bar->GetLimit(), 200);
  EXPECT_EQ(bar->GetPosition(), 100);
  EXPECT_EQ(bar->GetFilledWidth(), bar->GetBounds().GetWidth() / 2);
  CloseProgress(id);
  Drain();
}

TEST_F(QVProgressWindowFrameTest, ThePressedCancelButtonStaysDisabledUntilTheEntryCloses) {
  const int32_t id = OpenProgress(1);
  Drain();
  auto button = std::dynamic_pointer_cast<QVPushButton>(Panels().at(0)->GetChildren().at(2));
  ASSERT_TRUE(button);
  ASSERT_TRUE(button->IsEnabled());
  const SRect frameRect = frame->GetWindow()->GetFrame();
  const SPoint centre = button->RectToRoot(button->GetBounds()).GetCenter();
  m_backEnd->MovePointer(frameRect.left + centre.x, frameRect.top + centre.y);
  m_backEnd->PressButton(1);
  m_backEnd->ReleaseButton(1);
  Drain();
  EXPECT_EQ(IsProgressCancelled(id), 1);
  EXPECT_FALSE(button->IsEnabled());
  SetProgressCancelEnabled(id, 1);
  Drain();
  EXPECT_FALSE(button->IsEnabled());
  CloseProgress(id);
  Drain();
  EXPECT_EQ(IsProgressCancelled(id), 0);
}

}  // namespace
}  // namespace Quivane
