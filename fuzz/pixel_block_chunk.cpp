// Arbitrary bytes read as the pixel-block chunk of block 0 of a one-channel image: the
// read consumes the chunk or leaves it, never reads past the bytes, and a block it loads
// either gives its pixels or QVException 400 on the first lock.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "foundation/QVDataStream.h"
#include "foundation/QVException.h"
#include "foundation/QVImportStream.h"
#include "foundation/swap/QVSwapCompressedMemoryAllocator.h"
#include "raster/QVVOffscreenBlock.h"
#include "raster/SBlockLayout.h"

using namespace Quivane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int initialized = [] {
    const int result = InitializeSwapMemory();
    if (result == 1) std::atexit(TerminateSwapMemory);
    return result;
  }();
  if (initialized != 1 || size > (1u << 20)) return 0;
  auto stream = std::make_shared<QVDataStream>();
  if (size > 0) stream->Write(data, static_cast<int32_t>(size));
  stream->Seek(0);
  QVImportStream in(stream);
  SBlockLayout layout;
  SetWorkingBlockLayout(layout, 0x01);
  QVVOffscreenBlock block;
  block.Setup(layout);
  const int32_t result = block.ReadChunk(in, 0);
  if (in.GetPosition() > static_cast<int64_t>(size)) std::abort();
  if (result == 0 && in.GetPosition() != 0) std::abort();
  if (block.GetBufferBytes() != 65536) std::abort();
  if (block.HasMemory()) {
    try {
      const uint8_t* bytes = block.LockRead();
      if (bytes == nullptr) std::abort();
      block.UnlockRead();
    } catch (const QVException& e) {
      if (e.GetCode() != 400) std::abort();
    }
  }
  return 0;
}
