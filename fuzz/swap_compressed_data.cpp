// Arbitrary frames handed to a block as stored compressed data, then read back: the result
// is QVException 400 or exactly the bytes plain zlib expands the frame to.
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/QVException.h"
#include "foundation/swap/QVCompressedMemoryStream.h"
#include "foundation/swap/QVSwapCompressedMemoryAllocator.h"
#include "foundation/swap/QVSwapCompressedMemoryBlock.h"
#include "foundation/swap/QVSwapCompressedMemoryBlockLock.h"

using namespace Quivane;

namespace {

constexpr uint32_t kRawSize = 65536;

// What a correct reader must give for the frame, or false when it must refuse it.
bool ExpectedBytes(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
  if (size < 4) return false;
  const uint32_t count = data[0] | data[1] << 8 | data[2] << 16 | uint32_t{data[3]} << 24;
  if (count > size - 4) return false;
  out.assign(kRawSize + 1, 0);
  uLongf length = kRawSize + 1;
  return uncompress(out.data(), &length, data + 4, count) == Z_OK && length == kRawSize;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const auto allocator = QVSwapCompressedMemoryAllocator::Create(1 << 20);
  if (size > (1 << 20)) return 0;
  std::vector<uint8_t> expected;
  const bool valid = ExpectedBytes(data, size, expected);
  QVSwapCompressedMemoryBlock::Handle block;
  QVSwapCompressedMemoryBlock::Create(block, allocator, kRawSize);
  auto stream = QVCompressedMemoryStream::Create(static_cast<int32_t>(size));
  stream->SetData(data, static_cast<int32_t>(size), kRawSize);
  try {
    QVSwapCompressedMemoryBlock::SetCompressedData(block, *stream);
    QVSwapCompressedMemoryBlockLock lock(block, true);
    if (!valid || std::memcmp(lock.Get(), expected.data(), kRawSize) != 0) __builtin_trap();
  } catch (const QVException& e) {
    if (e.GetCode() != 400) __builtin_trap();
  }
  return 0;
}
