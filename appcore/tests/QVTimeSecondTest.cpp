#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "appcore/QVTimeSecond.h"
#include "foundation/QVException.h"
#include "foundation/tests/ExceptionCode.h"

namespace Quivane {
namespace {

class QVTimeSecondTest : public ::testing::Test {
 protected:
  void TearDown() override { QVTimeSecond::SetClock(nullptr); }
};

using Quivane::Testing::CodeOf;

TEST_F(QVTimeSecondTest, MillisecondsAreRoundedAwayFromZero) {
  struct Case {
    int64_t nanoseconds;
    int64_t milliseconds;
  };
  const Case cases[] = {
      {1500000, 2},
      {-1500000, -2},
      {1000000, 1},
      {-1000000, -1},
      {1, 1},
      {-1, -1},
      {0, 0},
      {999999, 1},
      {1000001, 2},
      {INT64_MAX, 9223372036855},
      {INT64_MIN, -9223372036855},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QVTimeSecond::FromNanoseconds(c.nanoseconds).GetMilliseconds(), c.milliseconds)
        << c.nanoseconds;
  }
}

TEST_F(QVTimeSecondTest, SecondsAreTruncatedTowardZero) {
  struct Case {
    double seconds;
    int64_t nanoseconds;
  };
  const Case cases[] = {
      {0.0000000019, 1}, {-0.0000000019, -1},  {1.5, 1500000000},
      {0.0, 0},          {-2.25, -2250000000}, {9e9, 9000000000000000000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QVTimeSecond::FromSeconds(c.seconds).GetNanoseconds(), c.nanoseconds) << c.seconds;
    QVTimeSecond time = QVTimeSecond::FromNanoseconds(77);
    time.SetSeconds(c.seconds);
    EXPECT_EQ(time.GetNanoseconds(), c.nanoseconds) << c.seconds;
  }
}

TEST_F(QVTimeSecondTest, ValuesOutsideTheRangeAreRefusedAndLeaveTheValue) {
  const double badSeconds[] = {std::nan(""), std::numeric_limits<double>::infinity(), -1e10, 9.3e9};
  for (double seconds : badSeconds) {
    QVTimeSecond time = QVTimeSecond::FromNanoseconds(5);
    EXPECT_EQ(CodeOf([&] { time.SetSeconds(seconds); }), 1) << seconds;
    EXPECT_EQ(time.GetNanoseconds(), 5);
  }
  QVTimeSecond time = QVTimeSecond::FromNanoseconds(5);
  EXPECT_EQ(CodeOf([&] { time.SetMilliseconds(INT64_MAX / 1000); }), 1);
  EXPECT_EQ(time.GetNanoseconds(), 5);
  time.SetMilliseconds(-250);
  EXPECT_EQ(time.GetNanoseconds(), -250000000);
  EXPECT_EQ(QVTimeSecond::FromMilliseconds(100).GetNanoseconds(), 100000000);
}

TEST_F(QVTimeSecondTest, SumsSaturateAndValuesCompareByCount) {
  QVTimeSecond big = QVTimeSecond::FromNanoseconds(INT64_MAX - 1);
  EXPECT_EQ((big + QVTimeSecond::FromNanoseconds(10)).GetNanoseconds(), INT64_MAX);
  EXPECT_EQ(
      (QVTimeSecond::FromNanoseconds(INT64_MIN + 1) + QVTimeSecond::FromNanoseconds(-10)).GetNanoseconds(),
      INT64_MIN);
  EXPECT_EQ((QVTimeSecond::FromMilliseconds(3) + QVTimeSecond::FromMilliseconds(4)).GetMilliseconds(), 7);
  EXPECT_LT(QVTimeSecond::FromNanoseconds(-1), QVTimeSecond());
  EXPECT_EQ(QVTimeSecond(), QVTimeSecond::FromNanoseconds(0));
}

TEST_F(QVTimeSecondTest, CurrentTimeComesFromTheInjectedClockOrTheMonotonicMillisecondClock) {
  QVTimeSecond now;
  QVTimeSecond::SetClock([] { return int64_t{123456789}; });
  QVTimeSecond::GetCurrentTime(now);
  EXPECT_EQ(now.GetNanoseconds(), 123456789);

  QVTimeSecond::SetClock(nullptr);
  QVTimeSecond first;
  QVTimeSecond::GetCurrentTime(first);
  QVTimeSecond::GetCurrentTime(now);
  EXPECT_LE(first, now);
  EXPECT_GT(first.GetNanoseconds(), 0);
  EXPECT_EQ(first.GetNanoseconds() % 1000000, 0);  // a millisecond clock
}

}  // namespace
}  // namespace Quivane
