#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>

#include "appcore/QVAnyValue.h"

namespace Quivane {
namespace {

// Counts live instances, so every stored value is seen destroyed exactly once; copies
// throw when told to.
struct Tracked {
  static inline int live = 0;
  static inline bool failCopies = false;
  explicit Tracked(int v) : value(v) { ++live; }
  Tracked(const Tracked& other) : value(other.value) {
    if (failCopies) throw std::runtime_error("copy refused");
    ++live;
  }
  Tracked(Tracked&& other) noexcept : value(other.value) { ++live; }
  ~Tracked() { --live; }
  int value;
};

// Too large to be held inside the value.
struct Large {
  std::array<int64_t, 16> numbers{};
  Tracked tracked{0};
};

// May throw while moving, so it is held on the heap whatever its size.
struct ThrowingMove {
  ThrowingMove() = default;
  ThrowingMove(const ThrowingMove&) = default;
  ThrowingMove(ThrowingMove&&) noexcept(false) {}
  Tracked tracked{0};
};

class QVAnyValueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Tracked::live = 0;
    Tracked::failCopies = false;
  }
  void TearDown() override { EXPECT_EQ(0, Tracked::live) << "every stored value is destroyed once"; }
};

template <class T>
void CheckCopyMoveAndReset(T original, int (*valueOf)(const T&)) {
  QVAnyValue value(original);
  ASSERT_TRUE(value.HasValue());
  EXPECT_EQ(value.GetType(), typeid(T));
  QVAnyValue copy(value);
  ASSERT_NE(copy.Get<T>(), nullptr);
  EXPECT_NE(copy.Get<T>(), value.Get<T>()) << "a copy holds its own object";
  EXPECT_EQ(valueOf(*copy.Get<T>()), valueOf(original));
  QVAnyValue moved(std::move(copy));
  EXPECT_FALSE(copy.HasValue());  // NOLINT(bugprone-use-after-move): a moved-from value is empty
  EXPECT_EQ(valueOf(*moved.Get<T>()), valueOf(original));
  EXPECT_EQ(moved.Get<std::string>(), nullptr) << "no value reads at another type";
  moved.Reset();
  EXPECT_FALSE(moved.HasValue());
  EXPECT_EQ(moved.GetType(), typeid(void));
}

TEST_F(QVAnyValueTest, SmallLargeAndThrowingMoveValuesCopyMoveAndDestroyAlike) {
  CheckCopyMoveAndReset<Tracked>(Tracked(7), [](const Tracked& t) { return t.value; });
  Large large;
  large.tracked.value = 8;
  CheckCopyMoveAndReset<Large>(large, [](const Large& l) { return l.tracked.value; });
  ThrowingMove throwing;
  throwing.tracked.value = 9;
  CheckCopyMoveAndReset<ThrowingMove>(throwing, [](const ThrowingMove& t) { return t.tracked.value; });
}

TEST_F(QVAnyValueTest, SwapExchangesValuesOfDifferentKinds) {
  QVAnyValue small(Tracked(1));
  Large large;
  large.tracked.value = 2;
  QVAnyValue big(large);
  small.Swap(big);
  ASSERT_NE(small.Get<Large>(), nullptr);
  EXPECT_EQ(small.Get<Large>()->tracked.value, 2);
  ASSERT_NE(big.Get<Tracked>(), nullptr);
  EXPECT_EQ(big.Get<Tracked>()->value, 1);
  QVAnyValue empty;
  empty.Swap(big);
  EXPECT_FALSE(big.HasValue());
  EXPECT_EQ(empty.Get<Tracked>()->value, 1);
}

TEST_F(QVAnyValueTest, AFailedCopyLeavesTheTargetAsItWas) {
  QVAnyValue source(Tracked(1));
  QVAnyValue target(std::string("kept"));
  Tracked::failCopies = true;
  EXPECT_THROW(target = source, std::runtime_error);
  ASSERT_NE(target.Get<std::string>(), nullptr);
  EXPECT_EQ(*target.Get<std::string>(), "kept");
  EXPECT_THROW(QVAnyValue copy(source), std::runtime_error);
}

TEST_F(QVAnyValueTest, SharedPointersShareTheirObjectAndAreReleased) {
  auto shared = std::make_shared<int>(5);
  {
    QVAnyValue value(shared);
    QVAnyValue copy(value);
    EXPECT_EQ(3, shared.use_count());
    EXPECT_EQ(copy.Get<std::shared_ptr<int>>()->get(), shared.get());
  }
  EXPECT_EQ(1, shared.use_count());
}

}  // namespace
}  // namespace Quivane
