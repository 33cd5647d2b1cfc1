#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "appcore/QVEvent.h"
#include "appcore/QVEventPool.h"
#include "appcore/QVEventSender.h"
#include "appcore/application/QVApplicationStartEventParameter.h"
#include "appcore/application/QVFrameworkServices.h"
#include "foundation/QVIdentifierRegistry.h"
#include "gui/application/QVApplication.h"
#include "platform/posix/QVMessageQueue.h"
#include "platform/posix/QVNativeApplication.h"

namespace Quivane {

// A log of what the application's lifetime did, shared by the hooks, the test application's
// destructor and the exit callback, which outlive the object.
inline std::vector<std::string>& LifetimeLog() {
  static std::vector<std::string> log;
  return log;
}

class TestApplication : public QVApplication {
 public:
  using QVApplication::QVApplication;
  ~TestApplication() override { LifetimeLog().push_back("deleted"); }
  // Runs once the loop is up, on the start event.
  std::function<void(TestApplication&)> onStart;
};

// Each test gets a private folder for the single-instance lock, a registry of identifiers
// and an event pool; every framework service is replaced by a hook that only logs, so that
// the application's own lists can be seen and nothing else starts.
class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qv-application-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_private = pattern;
    setenv("QV_INTERPROCESS_DIR", m_private.c_str(), 1);
    Legacy::QVNativeApplication::SetCommandLine({});
    QVIdentifierRegistry::Create();
    QVEventPool::Create();
    LifetimeLog().clear();
    exits = 0;
  }
  void TearDown() override {
    QVEventPool::Destroy();
    unsetenv("QV_INTERPROCESS_DIR");
    std::filesystem::remove_all(m_private);
  }

  static void Exit() {
    ++exits;
    LifetimeLog().push_back("exit");
  }

  // A new application whose services only log; failing names the step that throws.
  static TestApplication* Make(
      int32_t singleInstance = 0, EFrameworkService failing = EFrameworkService::kCount,
      const QVString& identifier = QVString(u"6B1F3C2A-94D0-4E57-8C3B-2F1A7E9D5C40")) {
    auto* application = new TestApplication(identifier, singleInstance, &ApplicationTest::Exit);
    for (size_t index = 0; index < QVFrameworkServices::kServiceCount; ++index) {
      const std::string name = "+" + std::to_string(index);
      const std::string gone = "-" + std::to_string(index);
      const bool fails = index == static_cast<size_t>(failing);
      application->GetServices().SetHooks(
          static_cast<EFrameworkService>(index),
          SFrameworkServiceHooks{nullptr,
                                 [name, fails] {
                                   if (fails) throw std::runtime_error("the service cannot start");
                                   LifetimeLog().push_back(name);
                                 },
                                 [gone] { LifetimeLog().push_back(gone); }});
    }
    application->GetEventSender()->ConnectEvent(ApplicationStartEvent.GetID(), [application](QVEvent&) {
      if (application->onStart) application->onStart(*application);
      return 0u;
    });
    return application;
  }

  static void PostQuit(int32_t code) { Legacy::QVMessageQueue::ForCurrentThread()->PostQuit(code); }

  static inline int exits = 0;

 private:
  std::string m_private;
};

}  // namespace Quivane
