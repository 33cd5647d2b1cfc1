#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/QVData.h"

namespace Quivane {

// Keeps zero-terminated copies of byte strings alive until shutdown, for code that must hand
// out plain pointers (plug-ins through the host tables) valid for the whole run. Used on
// the user-interface thread only.
class ByteStringPool {
 public:
  // Creates the pool when there is none (framework start-up).
  static void Create();
  // QVException code 1 when there is no pool.
  static ByteStringPool& Get();
  // Releases every kept string and the pool (framework shutdown).
  static void Destroy();

  ByteStringPool(const ByteStringPool&) = delete;
  ByteStringPool& operator=(const ByteStringPool&) = delete;
  virtual ~ByteStringPool() = default;

  // Keeps a copy of the count bytes followed by one zero byte and returns its first byte;
  // the same text added twice is kept twice.
  const uint8_t* Add(const void* bytes, int32_t count);

 private:
  ByteStringPool() = default;

  // Each copy sits in a block of its own, so its address never moves as the list grows.
  std::vector<std::shared_ptr<QVData>> m_kept;
};

}  // namespace Quivane
