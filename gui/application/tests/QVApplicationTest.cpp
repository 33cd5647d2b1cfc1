#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "appcore/QVModel.h"
#include "appcore/application/QVApplicationOpenFileEventParameter.h"
#include "appcore/application/QVApplicationQuitEventParameter.h"
#include "appcore/application/QVBibliography.h"
#include "appcore/input/QVApplicationStateEventParameter.h"
#include "appcore/input/QVDeviceEventParameter.h"
#include "appcore/menu/QVMenu.h"
#include "appcore/menu/QVMenuItem.h"
#include "appcore/shortcuts/QVCommandShortcut.h"
#include "foundation/QVJobSubmission.h"
#include "gui/application/tests/ApplicationTestFixture.h"
#include "gui/menu/QVComposableMenuModel.h"
#include "gui/menu/QVMainMenu.h"
#include "gui/view/QVDisplayEventParameter.h"
#include "platform/posix/QVInterProcessFolder.h"
#include "platform/posix/QVSingleInstance.h"

namespace Quivane {
namespace {

using Legacy::QVNativeApplication;
using S = EFrameworkService;

const QVNamedIdentifier TestEventA(nullptr, nullptr, 0);
const QVNamedIdentifier TestEventB(nullptr, nullptr, 0);
const QVNamedIdentifier TestEventThrows(nullptr, nullptr, 0);
const QVNamedIdentifier TestEventLast(nullptr, nullptr, 0);

std::vector<std::string> Started(size_t count) {
  std::vector<std::string> log;
  for (size_t index = 0; index < count; ++index) log.push_back("+" + std::to_string(index));
  return log;
}

std::vector<std::string> Stopped() {
  std::vector<std::string> log;
  for (S service : QVFrameworkServices::GetStopOrder())
    log.push_back("-" + std::to_string(static_cast<int>(service)));
  return log;
}

std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

struct CountingModel : QVModel {
  void AttachController(const std::shared_ptr<QVController>&) override {}
  void DetachController(const std::shared_ptr<QVController>&) override {}
  void Close() override { ++closed; }
  int closed = 0;
};

uint32_t AnswerQuit(QVEvent& event, int32_t answer) {
  QVApplicationQuitEventParameter parameter(event);
  parameter.SetAccept(answer);
  parameter.WriteToEvent(event);
  return 1;
}

TEST_F(ApplicationTest, ServicesComeUpInStartOrderAndGoInShutdownOrderThenTheExitCallback) {
  TestApplication* application = Make();
  application->onStart = [](TestApplication&) { PostQuit(7); };
  EXPECT_EQ(application->Run(), 1);
  EXPECT_EQ(QVNativeApplication::GetExitCode(), 7);
  EXPECT_EQ(LifetimeLog(), Joined({Started(28), {"deleted"}, Stopped(), {"exit"}}));
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(QVApplication::Get(), nullptr);
}

TEST_F(ApplicationTest, ASecondInstanceIsRefusedBeforeAnyServiceAndExitsOnce) {
  const QVString identifier(u"6B1F3C2A-94D0-4E57-8C3B-2F1A7E9D5C41");
  const auto running = QVSingleInstance::Start(QVInterProcessFolder::ToEntryName(identifier), {});
  ASSERT_TRUE(running);
  running->Listen([] {});
  // With a document to hand over the second launch does not wait for the lock.
  QVNativeApplication::SetCommandLine({"/tmp/some document"});
  EXPECT_EQ(Make(1, S::kCount, identifier)->Run(), 2);
  EXPECT_EQ(LifetimeLog(), (std::vector<std::string>{"deleted", "exit"}));
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(QVApplication::Get(), nullptr);
}

// The platform calls the exit callback when it drops its half-made record, and Run calls it
// on refusal: it must run once.
TEST_F(ApplicationTest, AStartUpStepThatThrowsRefusesTheStartWithOneExitCall) {
  EXPECT_EQ(Make(0, S::kClipboard)->Run(), 2);
  EXPECT_EQ(LifetimeLog(), Joined({Started(9), {"deleted"}, Stopped(), {"exit"}}));
  EXPECT_EQ(exits, 1);
}

TEST_F(ApplicationTest, AnIdentifierThatIsNoUuidIsRefused) {
  EXPECT_EQ(Make(0, S::kCount, QVString(u"not-a-uuid"))->Run(), 2);
  EXPECT_EQ(LifetimeLog(), (std::vector<std::string>{"deleted", "exit"}));
}

TEST_F(ApplicationTest, AQuitWithoutHandlersIsAcceptedAndTheFinalQuitClosesShelvedModels) {
  auto model = std::make_shared<CountingModel>();
  TestApplication* application = Make();
  application->onStart = [model](TestApplication& self) {
    self.GetShelfRegistry()->Put(model);
    QVNativeApplication::RequestQuit(self.GetNativeApplication());
  };
  EXPECT_EQ(application->Run(), 1);
  EXPECT_EQ(QVNativeApplication::GetExitCode(), 0);
  EXPECT_EQ(model->closed, 1);
  EXPECT_EQ(model.use_count(), 1);
}

TEST_F(ApplicationTest, ARefusedQuitLeavesTheJobManagerAnAcceptedOneStopsItAfterItsJobs) {
  CreateJobThread();
  struct SSeen {
    bool runningAfterRefusal = false;
    bool runningAfterAcceptance = true;
    std::vector<int32_t> jobStatuses;
    int32_t answer = 0;
  } seen;
  boost::signals2::connection job;
  TestApplication* application = Make();
  application->onStart = [&](TestApplication& self) {
    self.GetEventSender()->ConnectEvent(ApplicationQuitRequestEvent.GetID(),
                                        [&](QVEvent& event) { return AnswerQuit(event, seen.answer); });
    SubmitJob(
        job, [](QVEvent&) {}, QVEvent(),
        [&](QVEvent& event) {
          seen.jobStatuses.push_back(GetJobStatus(event));
          return 1u;
        },
        2);
    QVNativeApplication::RequestQuit(self.GetNativeApplication());
    seen.runningAfterRefusal = IsJobThreadCreated();
    seen.answer = 1;
    QVNativeApplication::RequestQuit(self.GetNativeApplication());
    seen.runningAfterAcceptance = IsJobThreadCreated();
  };
  EXPECT_EQ(application->Run(), 1);
  EXPECT_TRUE(seen.runningAfterRefusal);
  EXPECT_FALSE(seen.runningAfterAcceptance);
  EXPECT_EQ(seen.jobStatuses, std::vector<int32_t>{kJobStatusDone});
  EXPECT_FALSE(IsJobThreadCreated());
}

TEST_F(ApplicationTest, PostedEventsReachTheirSenderOrTheApplicationAndAThrowingHandlerStopsNothing) {
  std::vector<std::string> seen;
  QVEventSender other;
  other.ConnectEvent(TestEventA.GetID(), [&](QVEvent&) {
    seen.push_back("A at its sender");
    return 1u;
  });
  std::thread poster;
  TestApplication* application = Make();
  application->onStart = [&](TestApplication& self) {
    QVEventSender* sender = self.GetEventSender();
    sender->ConnectEvent(TestEventA.GetID(), [&](QVEvent&) {
      seen.push_back("A at the application");
      return 1u;
    });
    sender->ConnectEvent(TestEventB.GetID(), [&](QVEvent&) {
      seen.push_back("B");
      return 1u;
    });
    sender->ConnectEvent(TestEventThrows.GetID(),
                         [](QVEvent&) -> uint32_t { throw std::runtime_error("handler"); });
    sender->ConnectEvent(TestEventLast.GetID(), [&](QVEvent&) {
      seen.push_back("last");
      PostQuit(0);
      return 1u;
    });
    poster = std::thread([&other] {
      QVEventPool& pool = QVEventPool::GetInstance();
      other.Post(QVEvent(TestEventA.GetID()));
      for (const QVNamedIdentifier* id : {&TestEventB, &TestEventThrows, &TestEventLast})
        pool.PostToApplication(pool.PutPooledEvent(QVEvent(id->GetID())));
    });
  };
  EXPECT_EQ(application->Run(), 1);
  poster.join();
  EXPECT_EQ(seen, (std::vector<std::string>{"A at its sender", "B", "last"}));
}

TEST_F(ApplicationTest, PlatformNoticesBecomeEventsAndDisplayAndDeviceFailuresAreSwallowed) {
  QVNativeApplication::SetCommandLine({"first", "two words"});
  std::vector<std::u16string> arguments;
  std::vector<std::u16string> opened;
  std::vector<int32_t> events;
  std::vector<int32_t> active;
  TestApplication* application = Make();
  application->GetEventSender()->ConnectEvent(ApplicationStartEvent.GetID(), [&](QVEvent& event) {
    const QVApplicationStartEventParameter start(event);
    for (int32_t index = 0; index < start.GetArgumentCount(); ++index)
      arguments.push_back(start.GetArgument(index).ToU16String());
    return 0u;
  });
  application->onStart = [&](TestApplication& self) {
    QVEventSender* sender = self.GetEventSender();
    sender->ConnectEvent(ApplicationOpenFileEvent.GetID(), [&](QVEvent& event) {
      const QVApplicationOpenFileEventParameter files(event);
      for (int32_t index = 0; index < files.GetArgumentCount(); ++index)
        opened.push_back(files.GetArgument(index).ToU16String());
      return 1u;
    });
    for (const QVNamedIdentifier* id :
         {&DisplaySettingsChangeEvent, &DisplayResolutionChangeEvent, &DeviceChangeEvent})
      sender->ConnectEvent(id->GetID(), [&events](QVEvent& event) -> uint32_t {
        events.push_back(event.GetEventID());
        throw std::runtime_error("handler");
      });
    sender->ConnectEvent(ApplicationStateEvent.GetID(), [&active](QVEvent& event) {
      active.push_back(QVApplicationStateEventParameter(event).GetActive());
      return 1u;
    });
    QVNativeApplication* native = self.GetNativeApplication();
    QVNativeApplication::NotifyState(native, 1, 0, 1);
    QVNativeApplication::NotifyState(native, 2, 1, 1);
    QVNativeApplication::NotifyState(native, 1, 1, 1);
    // No clipboard service was made: its notices reach nobody and stop nothing.
    std::vector<std::shared_ptr<void>> objects;
    QVNativeApplication::NotifyClipboard(native, 1, 0, objects);
    QVNativeApplication::OpenDroppedFiles(native, {QVString(u"x"), QVString(u"y z")}, 3, 4);
    QVNativeApplication::NotifyDisplay(native, 1, 800, 600, 32);
    QVNativeApplication::NotifyDisplay(native, 2, 0, 0, 0);
    QVNativeApplication::NotifyDisplay(native, 3, 0, 0, 0);
    QVNativeApplication::NotifyDevice(native, 1);
    PostQuit(0);
  };
  EXPECT_EQ(application->Run(), 1);
  EXPECT_EQ(arguments, (std::vector<std::u16string>{u"two words", u"first"}));
  EXPECT_EQ(opened, (std::vector<std::u16string>{u"x", u"y z"}));
  EXPECT_EQ(active, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(events, (std::vector<int32_t>{DisplaySettingsChangeEvent.GetID(),
                                          DisplayResolutionChangeEvent.GetID(), DeviceChangeEvent.GetID()}));
}

TEST_F(ApplicationTest, TheShortcutTableAndTheMainMenuReachThePlatformLayer) {
  std::vector<std::pair<bool, const QVCommandShortcut*>> handed;
  QVNativeApplication::SetMenuSink([&handed](const std::shared_ptr<Legacy::QVComposableMenu>& menu,
                                             const std::shared_ptr<QVCommandShortcut>& table) {
    handed.emplace_back(menu != nullptr, table.get());
  });
  auto table = std::make_shared<QVCommandShortcut>();
  TestApplication* application = Make();
  // Before the start there is no platform record to hand them to.
  application->SetShortcutTable(table);
  application->onStart = [table](TestApplication& self) {
    self.SetShortcutTable(table);
    self.SetMainMenu(nullptr);
    PostQuit(0);
  };
  EXPECT_EQ(application->Run(), 1);
  QVNativeApplication::SetMenuSink(nullptr);
  EXPECT_EQ(handed, (std::vector<std::pair<bool, const QVCommandShortcut*>>{{false, table.get()},
                                                                            {false, table.get()}}));
}

TEST_F(ApplicationTest, TheApplicationKeepsACopyOfTheMainMenuItHandsOn) {
  std::vector<std::vector<std::u16string>> composed;
  QVNativeApplication::SetMenuSink([&composed](const std::shared_ptr<Legacy::QVComposableMenu>& menu,
                                               const std::shared_ptr<QVCommandShortcut>&) {
    std::vector<std::u16string> texts;
    if (const auto model = std::dynamic_pointer_cast<QVComposableMenuModel>(menu)) {
      for (int32_t i = 0; i < model->GetModel()->GetItemCount(); ++i)
        texts.push_back(model->GetModel()->GetItem(i)->GetText().ToU16String());
    }
    composed.push_back(texts);
  });
  auto file = std::make_shared<QVMenu>();
  file->AppendItem(QVMenuItem::CreateItem(0, QVString(u"Open"), 0));
  auto bar = std::make_shared<QVMenu>();
  bar->AppendItem(QVMenuItem::CreateSubMenuItem(458772, QVString(u"File"), file));
  auto mainMenu = std::make_shared<QVMainMenu>();
  mainMenu->SetMenu(bar);
  mainMenu->SetSlot(1, 458772);
  TestApplication* application = Make();
  application->onStart = [&](TestApplication& self) {
    self.SetMainMenu(mainMenu);
    // Changed after the hand-over, the application's own menu is not what the platform sees
    // when the shortcuts hand the menu on again.
    file->GetItem(0)->SetText(QVString(u"changed"));
    self.SetShortcutTable(std::make_shared<QVCommandShortcut>());
    PostQuit(0);
  };
  EXPECT_EQ(application->Run(), 1);
  QVNativeApplication::SetMenuSink(nullptr);
  EXPECT_EQ(composed, (std::vector<std::vector<std::u16string>>{{u"Open"}, {u"Open"}}));
}

TEST_F(ApplicationTest, HandlersDoNotSeeTheViewValueWhichComesBackEvenAfterAnException) {
  std::unique_ptr<TestApplication> application(Make());
  const auto viewKey = static_cast<uint32_t>(EventViewKey.GetID());
  bool handlerSawView = true;
  application->GetEventSender()->ConnectEvent(TestEventA.GetID(), [&](QVEvent& event) {
    handlerSawView = event.GetParameters().Contains(viewKey);
    return 1u;
  });
  application->GetEventSender()->ConnectEvent(
      TestEventThrows.GetID(), [](QVEvent&) -> uint32_t { throw std::runtime_error("handler"); });
  for (const QVNamedIdentifier* id : {&TestEventA, &TestEventThrows}) {
    QVEvent event(id->GetID());
    event.SetValue(viewKey, int32_t{5});
    if (id == &TestEventA) {
      EXPECT_EQ(application->SendEvent(event), 1u);
    } else {
      EXPECT_THROW(application->SendEvent(event), std::runtime_error);
    }
    int32_t view = 0;
    EXPECT_TRUE(event.GetValue(viewKey, view));
    EXPECT_EQ(view, 5);
  }
  EXPECT_FALSE(handlerSawView);
}

TEST_F(ApplicationTest, OnEventAcceptsQuitRequestsAndHandlesNothingElse) {
  std::unique_ptr<TestApplication> application(Make());
  QVEvent request;
  QVApplicationQuitEventParameter parameter(ApplicationQuitRequestEvent.GetID());
  parameter.SetAccept(0);
  parameter.WriteToEvent(request);
  EXPECT_EQ(application->SendEvent(request), 1u);
  EXPECT_EQ(QVApplicationQuitEventParameter(request).GetAccept(), 1);
  QVEvent quit;
  QVApplicationQuitEventParameter(ApplicationQuitEvent.GetID()).WriteToEvent(quit);
  EXPECT_EQ(application->SendEvent(quit), 0u);
  QVEvent other(TestEventB.GetID());
  EXPECT_EQ(application->SendEvent(other), 0u);
}

}  // namespace
}  // namespace Quivane
