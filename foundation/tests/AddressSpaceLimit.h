#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

namespace QuivaneTests {

// The address sanitizer maps terabytes of shadow memory, so nothing runs under an
// address-space limit with it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kAddressSanitizer = false;
#endif

// Limits the process (a death test's child) to the address space it maps now plus
// `headroom` bytes; false when the limit could not be set.
inline bool LimitAddressSpace(rlim_t headroom) {
  long pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  rlimit limit{};
  limit.rlim_cur = limit.rlim_max =
      static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + headroom;
  return pages > 0 && setrlimit(RLIMIT_AS, &limit) == 0;
}

}  // namespace QuivaneTests
