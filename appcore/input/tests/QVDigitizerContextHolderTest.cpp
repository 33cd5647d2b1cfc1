#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

#include "appcore/input/QVDigitizerContextHolder.h"

namespace Quivane {
namespace {

class CountingContext : public QVDigitizerContext {
 public:
  int32_t Close() override { return ++closes * 10; }
  int32_t Refresh() override { return ++refreshes * 100; }
  int closes = 0;
  int refreshes = 0;
};

// Offers its one context only to the settings it was told to, as a platform with one
// kind of tablet does.
class OfferingPlatform : public QVDigitizerPlatform {
 public:
  QVDigitizerContext* OpenContext(int32_t kind) override {
    askedWith.push_back(kind);
    if (fail) throw std::runtime_error("tablet driver gone");
    return kind == offeredFor ? &context : nullptr;
  }
  void DestroyContexts() override { ++destroyed; }

  CountingContext context;
  int32_t offeredFor = QVDigitizerContextHolder::kWinTabInterface;
  bool fail = false;
  std::vector<int32_t> askedWith;
  int destroyed = 0;
};

TEST(QVDigitizerContextHolderTest, TakesTheOfferedContextAndPassesItsResults) {
  OfferingPlatform platform;
  int32_t setting = QVDigitizerContextHolder::kWinTabInterface;
  auto holder = QVDigitizerContextHolder::Create(platform, setting);
  ASSERT_TRUE(holder->HasContext());
  EXPECT_EQ(platform.askedWith, std::vector<int32_t>{QVDigitizerContextHolder::kWinTabInterface});
  EXPECT_EQ(setting, QVDigitizerContextHolder::kWinTabInterface);
  EXPECT_EQ(holder->CloseContext(), 10);
  EXPECT_EQ(holder->RefreshAfter(0), 100);
  EXPECT_EQ(platform.destroyed, 0);
  holder.reset();
  EXPECT_EQ(platform.destroyed, 1);  // the next holder gets fresh contexts
}

TEST(QVDigitizerContextHolderTest, NoContextSetsTheSettingToZero) {
  OfferingPlatform platform;
  int32_t setting = QVDigitizerContextHolder::kInkInterface;
  auto holder = QVDigitizerContextHolder::Create(platform, setting);
  EXPECT_FALSE(holder->HasContext());
  EXPECT_EQ(setting, QVDigitizerContextHolder::kNoTablet);
  EXPECT_EQ(holder->CloseContext(), 0);
  EXPECT_EQ(platform.context.closes, 0);
}

TEST(QVDigitizerContextHolderTest, ThrowingPlatformLeavesTheSetting) {
  OfferingPlatform platform;
  platform.fail = true;
  int32_t setting = QVDigitizerContextHolder::kInkInterface;
  auto holder = QVDigitizerContextHolder::Create(platform, setting);
  ASSERT_NE(holder, nullptr);
  EXPECT_FALSE(holder->HasContext());
  EXPECT_EQ(setting, QVDigitizerContextHolder::kInkInterface);
}

TEST(QVDigitizerContextHolderTest, RefreshAfterWaitsAtLeastItsTimeWithOrWithoutContext) {
  OfferingPlatform platform;
  for (int32_t setting : {QVDigitizerContextHolder::kWinTabInterface, QVDigitizerContextHolder::kNoTablet}) {
    const int32_t asked = setting;
    auto holder = QVDigitizerContextHolder::Create(platform, setting);
    const auto start = std::chrono::steady_clock::now();
    const int32_t result = holder->RefreshAfter(60);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(60)) << asked;
    EXPECT_EQ(result, holder->HasContext() ? platform.context.refreshes * 100 : 0) << asked;
  }
  EXPECT_EQ(platform.context.refreshes, 1);
}

}  // namespace
}  // namespace Quivane
