// Arbitrary bytes read as the two stored blobs of one image: a big-endian 32-bit length A,
// A bytes of "Attribute", the rest "BlockData". The reader refuses the attribute with its
// read error or lays the image out; every block then holds its full pixels or none.
#include <cstdint>
#include <cstdlib>

#include "foundation/QVData.h"
#include "foundation/QVException.h"
#include "foundation/swap/QVSwapCompressedMemoryAllocator.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenStorage.h"

using namespace Quivane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int initialized = [] {
    const int result = InitializeSwapMemory();
    if (result == 1) std::atexit(TerminateSwapMemory);
    return result;
  }();
  if (initialized != 1 || size < 4 || size > (1u << 20)) return 0;
  const uint32_t attributeLength =
      (uint32_t{data[0]} << 24) | (uint32_t{data[1]} << 16) | (uint32_t{data[2]} << 8) | data[3];
  if (attributeLength > size - 4) return 0;
  const QVData attribute(data + 4, static_cast<int32_t>(attributeLength));
  const QVData blockData(data + 4 + attributeLength, static_cast<int32_t>(size - 4 - attributeLength));
  QVVOffscreen::Pointer image = QVVOffscreen::CreateShared();
  try {
    QVVOffscreenStorage::ReadBlobs(*image, attribute, blockData);
  } catch (const QVException& e) {
    if (e.GetCode() != QVVOffscreenStorage::kReadError && e.GetCode() != 400) std::abort();
    return 0;
  }
  if (image->GetRefreshOnSave() != 0 && image->GetRefreshOnSave() != 1) std::abort();
  const auto blockBytes = static_cast<uint32_t>(GetBlockBytes(image->GetBlockData()));
  for (int32_t i = 0; i < image->GetBlockCount(); ++i) {
    if (!image->HasBlockMemory(i)) continue;
    if (image->GetBlock(i).GetBufferBytes() != blockBytes) std::abort();
    try {
      const uint8_t* bytes = image->LockBlock(i, false, nullptr);
      if (bytes == nullptr) std::abort();
      volatile uint8_t last = bytes[blockBytes - 1];
      (void)last;
      image->UnlockBlock(i, false);
    } catch (const QVException& e) {
      if (e.GetCode() != 400) std::abort();
    }
  }
  return 0;
}
