#include "appcore/application/ByteStringPool.h"

#include <cassert>

#include "foundation/QVException.h"

namespace Quivane {

namespace {
std::unique_ptr<ByteStringPool> g_pool;
}  // namespace

void ByteStringPool::Create() {
  if (!g_pool) g_pool.reset(new ByteStringPool());
}

ByteStringPool& ByteStringPool::Get() {
  if (!g_pool) ThrowQVException(1);
  return *g_pool;
}

void ByteStringPool::Destroy() { g_pool.reset(); }

const uint8_t* ByteStringPool::Add(const void* bytes, int32_t count) {
  if (count < 0 || (count > 0 && bytes == nullptr)) ThrowQVException(2);
  auto kept = std::make_shared<QVData>(bytes, count);
  const uint8_t zero = 0;
  kept->Append(&zero, 1);
  assert(kept->GetSize() == count + 1);
  m_kept.push_back(kept);
  return kept->GetBuffer();
}

}  // namespace Quivane
