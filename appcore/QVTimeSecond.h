#pragma once

#include <compare>
#include <cstdint>
#include <functional>

namespace Quivane {

// The framework's time value: a span or a point in time as a signed 64-bit count of
// nanoseconds. Conversions that cannot be held (NaN, infinite or out-of-range seconds,
// milliseconds whose product overflows) throw QVException code 1 instead of wrapping.
class QVTimeSecond {
 public:
  // Current time source in nanoseconds; tests inject one to drive timers.
  using Clock = std::function<int64_t()>;

  QVTimeSecond() = default;
  QVTimeSecond(const QVTimeSecond&) = default;
  QVTimeSecond& operator=(const QVTimeSecond&) = default;
  virtual ~QVTimeSecond() = default;

  // Seconds times 1e9, truncated toward zero.
  static QVTimeSecond FromSeconds(double seconds);
  static QVTimeSecond FromMilliseconds(int64_t milliseconds);
  static QVTimeSecond FromNanoseconds(int64_t nanoseconds);

  void SetSeconds(double seconds);
  void SetMilliseconds(int64_t milliseconds);
  int64_t GetNanoseconds() const { return m_nanoseconds; }
  void SetNanoseconds(int64_t nanoseconds) { m_nanoseconds = nanoseconds; }
  // Rounded away from zero: 1 ns gives 1 ms, -1 ns gives -1 ms.
  int64_t GetMilliseconds() const;

  // The monotonic millisecond clock since start-up (64-bit, so it never wraps), or the
  // injected clock when one is set.
  static void GetCurrentTime(QVTimeSecond& out);
  // The multimedia timer's time: the current time's milliseconds cut to 32 bits (so it wraps
  // after about 49.7 days, as that timer does), stored as nanoseconds.
  void SetToTimerNow();
  // An empty clock restores the system clock. Set it on the user-interface thread only.
  static void SetClock(Clock clock);

  friend auto operator<=>(const QVTimeSecond& a, const QVTimeSecond& b) {
    return a.m_nanoseconds <=> b.m_nanoseconds;
  }
  friend bool operator==(const QVTimeSecond& a, const QVTimeSecond& b) {
    return a.m_nanoseconds == b.m_nanoseconds;
  }
  // Saturates at the ends of the 64-bit range, so a due time far away stays far away.
  friend QVTimeSecond operator+(const QVTimeSecond& a, const QVTimeSecond& b);

 private:
  int64_t m_nanoseconds = 0;
};

}  // namespace Quivane
