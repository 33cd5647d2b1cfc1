#include <gtest/gtest.h>

#include <string>

#include "appcore/QVApplicationModalLoop.h"
#include "appcore/QVEvent.h"
#include "foundation/QVIdentifierRegistry.h"

using namespace Quivane;

namespace {

class ApplicationModalLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QVIdentifierRegistry::Create();
    auto note = [this](const char* text) {
      return QVEventHandler([this, text](QVEvent&) -> uint32_t {
        m_log += text;
        return 1;
      });
    };
    m_begin = ConnectApplicationModalHandler(ApplicationModalBeginEvent.GetID(), note("B"));
    m_end = ConnectApplicationModalHandler(ApplicationModalEndEvent.GetID(), note("E"));
  }
  void TearDown() override {
    m_begin.disconnect();
    m_end.disconnect();
  }

  std::string m_log;
  QVConnection m_begin;
  QVConnection m_end;
};

TEST_F(ApplicationModalLoopTest, OnlyTheOutermostLoopIsAnnounced) {
  NotifyApplicationModalLoop(1);
  NotifyApplicationModalLoop(1);
  EXPECT_EQ(GetApplicationModalLoopDepth(), 2);
  NotifyApplicationModalLoop(0);
  EXPECT_EQ(m_log, "B");
  NotifyApplicationModalLoop(0);
  EXPECT_EQ(m_log, "BE");
  EXPECT_EQ(GetApplicationModalLoopDepth(), 0);
}

TEST_F(ApplicationModalLoopTest, LeavingWithoutEnteringChangesNothing) {
  NotifyApplicationModalLoop(0);
  EXPECT_EQ(GetApplicationModalLoopDepth(), 0);
  NotifyApplicationModalLoop(1);
  EXPECT_EQ(m_log, "B");
  NotifyApplicationModalLoop(0);
  EXPECT_EQ(m_log, "BE");
}

}  // namespace
