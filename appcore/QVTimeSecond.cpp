#include "appcore/QVTimeSecond.h"

#include <cmath>
#include <cstdint>
#include <ctime>

#include "foundation/QVException.h"

namespace Quivane {

namespace {

constexpr int64_t kNanosecondsPerMillisecond = 1000000;
constexpr double kNanosecondsPerSecond = 1e9;

QVTimeSecond::Clock& InjectedClock() {
  static QVTimeSecond::Clock clock;
  return clock;
}

int64_t SystemNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  int64_t milliseconds = static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / kNanosecondsPerMillisecond;
  return milliseconds * kNanosecondsPerMillisecond;
}

}  // namespace

QVTimeSecond QVTimeSecond::FromSeconds(double seconds) {
  QVTimeSecond time;
  time.SetSeconds(seconds);
  return time;
}

QVTimeSecond QVTimeSecond::FromMilliseconds(int64_t milliseconds) {
  QVTimeSecond time;
  time.SetMilliseconds(milliseconds);
  return time;
}

QVTimeSecond QVTimeSecond::FromNanoseconds(int64_t nanoseconds) {
  QVTimeSecond time;
  time.SetNanoseconds(nanoseconds);
  return time;
}

void QVTimeSecond::SetSeconds(double seconds) {
  double nanoseconds = std::trunc(seconds * kNanosecondsPerSecond);
  // 2^63 is exactly representable; anything at or beyond it (or NaN) has no int64 value.
  constexpr double kLimit = 9223372036854775808.0;
  if (!(nanoseconds >= -kLimit && nanoseconds < kLimit)) ThrowQVException(1);
  m_nanoseconds = static_cast<int64_t>(nanoseconds);
}

void QVTimeSecond::SetMilliseconds(int64_t milliseconds) {
  int64_t nanoseconds = 0;
  if (__builtin_mul_overflow(milliseconds, kNanosecondsPerMillisecond, &nanoseconds)) ThrowQVException(1);
  m_nanoseconds = nanoseconds;
}

int64_t QVTimeSecond::GetMilliseconds() const {
  // Quotient and remainder instead of adding 999,999 first, which could overflow.
  int64_t milliseconds = m_nanoseconds / kNanosecondsPerMillisecond;
  int64_t rest = m_nanoseconds % kNanosecondsPerMillisecond;
  if (rest > 0) ++milliseconds;
  if (rest < 0) --milliseconds;
  return milliseconds;
}

void QVTimeSecond::GetCurrentTime(QVTimeSecond& out) {
  const Clock& clock = InjectedClock();
  out.m_nanoseconds = clock ? clock() : SystemNanoseconds();
}

void QVTimeSecond::SetToTimerNow() {
  QVTimeSecond now;
  GetCurrentTime(now);
  const uint32_t milliseconds = static_cast<uint32_t>(now.m_nanoseconds / 1000000);
  m_nanoseconds = static_cast<int64_t>(milliseconds) * 1000000;
}

void QVTimeSecond::SetClock(Clock clock) { InjectedClock() = std::move(clock); }

QVTimeSecond operator+(const QVTimeSecond& a, const QVTimeSecond& b) {
  int64_t sum = 0;
  if (__builtin_add_overflow(a.m_nanoseconds, b.m_nanoseconds, &sum)) {
    sum = b.m_nanoseconds > 0 ? INT64_MAX : INT64_MIN;
  }
  return QVTimeSecond::FromNanoseconds(sum);
}

}  // namespace Quivane
