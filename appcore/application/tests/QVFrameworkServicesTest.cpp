#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "appcore/application/QVFrameworkServices.h"

namespace Quivane {
namespace {

using S = EFrameworkService;

// Services that keep themselves for the process: no shutdown step.
const std::set<S> kLasting{S::kDisplayScale, S::kProcessorFeatures, S::kFrameworkTransferFormat};

// Installs hooks on every service that record what the lists do, by service number.
class QVFrameworkServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (size_t index = 0; index < QVFrameworkServices::kServiceCount; ++index) {
      const auto service = static_cast<S>(index);
      SFrameworkServiceHooks hooks;
      hooks.exists = [this, service] { return alive.contains(service); };
      hooks.create = [this, service] {
        if (service == failing) throw std::runtime_error("cannot start");
        created.push_back(service);
        alive.insert(service);
      };
      if (!kLasting.contains(service)) {
        hooks.destroy = [this, service] {
          destroyed.push_back(service);
          alive.erase(service);
        };
      }
      services.SetHooks(service, hooks);
    }
  }

  QVFrameworkServices services;
  std::vector<S> created;
  std::vector<S> destroyed;
  std::set<S> alive;
  S failing = S::kCount;
};

TEST_F(QVFrameworkServicesTest, StartCreatesTheTwentyEightServicesInOrder) {
  services.Start();
  ASSERT_EQ(created.size(), 28u);
  for (size_t index = 0; index < created.size(); ++index) EXPECT_EQ(created[index], static_cast<S>(index));
  EXPECT_EQ(created.front(), S::kStringPool);
  EXPECT_EQ(created[9], S::kClipboard);
  EXPECT_EQ(created[26], S::kProgressWindow);
  EXPECT_EQ(created.back(), S::kApplicationTextTable);
}

TEST_F(QVFrameworkServicesTest, StepsOfExistingServicesDoNothing) {
  alive = {S::kEventPool, S::kBusySignals};
  services.Start();
  EXPECT_EQ(created.size(), 26u);
  EXPECT_EQ(std::count(created.begin(), created.end(), S::kEventPool), 0);
  services.Start();  // a second start finds everything there
  EXPECT_EQ(created.size(), 26u);
}

TEST_F(QVFrameworkServicesTest, StopFollowsTheShutdownOrderNotTheReverse) {
  services.Start();
  services.Stop();
  const std::vector<S> expected{S::kApplicationTextTable,
                                S::kProgressWindow,
                                S::kTransferFormatRegistry,
                                S::kTimerResolution,
                                S::kTimerTable,
                                S::kCurrentColorManager,
                                S::kClipboard,
                                S::kInterfaceColorScheme,
                                S::kApplicationColor,
                                S::kResourceManager,
                                S::kStandardPieces,
                                S::kCursorTable,
                                S::kFontManager,
                                S::kWindowFactory,
                                S::kWindowAttachmentFactory,
                                S::kViewFactory,
                                S::kViewAttachmentFactory,
                                S::kEventPool,
                                S::kWindowSystem,
                                S::kBusySignals,
                                S::kKeyStateTable,
                                S::kModalModeManager,
                                S::kGraphicsLibrary,
                                S::kSwapMemoryAllocator,
                                S::kStringPool};
  EXPECT_EQ(destroyed, expected);
  std::vector<S> reverse(created.rbegin(), created.rend());
  std::erase_if(reverse, [](S service) { return kLasting.contains(service); });
  EXPECT_NE(destroyed, reverse);
  EXPECT_EQ(alive, kLasting);
}

TEST_F(QVFrameworkServicesTest, ThrowingStepEndsTheListAndStopStillRuns) {
  failing = S::kResourceManager;
  EXPECT_THROW(services.Start(), std::runtime_error);
  ASSERT_EQ(created.size(), 15u);
  EXPECT_EQ(created.back(), S::kWindowFactory);
  services.Stop();  // every shutdown step runs; the services decide what there is to free
  EXPECT_EQ(destroyed.size(), QVFrameworkServices::kStopCount);
}

}  // namespace
}  // namespace Quivane
