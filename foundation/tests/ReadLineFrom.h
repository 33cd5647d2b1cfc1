#pragma once

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace Quivane::Testing {

// The next line `descriptor` gives, kept in `buffer` between calls; "" when none comes within
// the wait.
inline std::string ReadLineFrom(int descriptor, std::string& buffer, std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    const size_t end = buffer.find('\n');
    if (end != std::string::npos) {
      std::string line = buffer.substr(0, end);
      buffer.erase(0, end + 1);
      return line;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
            .count();
    if (left <= 0) return "";
    pollfd entry{descriptor, POLLIN, 0};
    if (poll(&entry, 1, static_cast<int>(left)) <= 0) return "";
    char chunk[256];
    const ssize_t received = read(descriptor, chunk, sizeof(chunk));
    if (received <= 0) return "";
    buffer.append(chunk, static_cast<size_t>(received));
  }
}

}  // namespace Quivane::Testing
