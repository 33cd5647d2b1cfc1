#include "appcore/plugins/KeepText.h"

#include <cassert>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace Quivane {

const char* KeepText(const char* bytes, int32_t count) {
  assert(count >= 0 && (bytes != nullptr || count == 0));
  static std::mutex mutex;
  static std::vector<std::unique_ptr<char[]>> kept;
  auto copy = std::make_unique<char[]>(static_cast<size_t>(count) + 1);
  if (count > 0) std::memcpy(copy.get(), bytes, static_cast<size_t>(count));
  copy[static_cast<size_t>(count)] = '\0';
  std::lock_guard<std::mutex> guard(mutex);
  kept.push_back(std::move(copy));
  return kept.back().get();
}

}  // namespace Quivane
