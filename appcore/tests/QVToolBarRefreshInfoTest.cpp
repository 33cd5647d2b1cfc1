#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appcore/QVEvent.h"
#include "appcore/QVEventSender.h"
#include "appcore/QVToolBarRefreshInfo.h"
#include "foundation/QVIdentifierRegistry.h"

namespace Quivane {
namespace {

class QVToolBarRefreshInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QVIdentifierRegistry::Create();
    table = QVToolBarRefreshInfo::Create();
    table->GetSender()->ConnectAllEvents([this](QVEvent& event) -> uint32_t {
      if (event.GetEventID() == ToolBarRefreshAllEvent.GetID()) {
        received.push_back("all");
      } else if (event.GetEventID() == ToolBarRefreshCommandEvent.GetID()) {
        int32_t command = 0;
        EXPECT_TRUE(
            event.GetParameterInt64(static_cast<uint32_t>(ToolBarRefreshCommandKey.GetID()), command));
        received.push_back(std::to_string(command));
      }
      return 1;
    });
  }

  std::shared_ptr<QVToolBarRefreshInfo> table;
  std::vector<std::string> received;
};

TEST_F(QVToolBarRefreshInfoTest, AnEventRefreshesItsCommandsInOrderAndACommandAddedTwiceTwice) {
  table->Add(10, 7);
  table->Add(10, 8);
  table->Add(10, 7);
  table->Add(11, 9);
  table->OnEvent(QVEvent(10));
  EXPECT_EQ(received, (std::vector<std::string>{"7", "8", "7"}));
  received.clear();
  table->OnEvent(QVEvent(12));
  EXPECT_TRUE(received.empty());
}

TEST_F(QVToolBarRefreshInfoTest, AfterClearingNoEventRefreshesUntilCommandsAreAddedAgain) {
  table->Add(10, 7);
  table->Clear();
  table->OnEvent(QVEvent(10));
  EXPECT_TRUE(received.empty());
  table->Add(10, 5);
  table->OnEvent(QVEvent(10));
  table->RefreshCommand(3);
  table->RefreshAll();
  EXPECT_EQ(received, (std::vector<std::string>{"5", "3", "all"}));
}

}  // namespace
}  // namespace Quivane
