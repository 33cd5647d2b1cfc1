#include "vector/QVChunkPool.h"

#include <limits>

#include "foundation/QVAllocException.h"
#include "foundation/QVAllocator.h"

namespace Quivane {
namespace {

constexpr int16_t kOutOfMemory = 400;

size_t AlignedChunkSize(size_t size) {
  constexpr size_t align = alignof(std::max_align_t);
  return (std::max(size, sizeof(void*)) + align - 1) / align * align;
}

}  // namespace

QVChunkPool::QVChunkPool(size_t chunkSize, int32_t startCount)
    : m_chunkSize(AlignedChunkSize(chunkSize)),
      m_nextCount(std::max(startCount, 1)),
      m_allocate([](int32_t bytes) { return QVAllocator::VirtualAllocate(QVAllocator::GetShared(), bytes); }),
      m_release([](void* block) { QVAllocator::Free(block); }) {}

QVChunkPool::~QVChunkPool() {
  for (void* block : m_blocks) m_release(block);
}

void QVChunkPool::SetBlockSource(BlockAllocate allocate, BlockFree free) {
  m_allocate = std::move(allocate);
  m_release = std::move(free);
}

void QVChunkPool::Grow() {
  const int64_t bytes = static_cast<int64_t>(m_chunkSize) * m_nextCount;
  if (bytes > std::numeric_limits<int32_t>::max()) ThrowQVAllocException(kOutOfMemory, bytes);
  m_blocks.reserve(m_blocks.size() + 1);  // the only step that may throw besides the allocation
  auto* block = static_cast<char*>(m_allocate(static_cast<int32_t>(bytes)));
  m_blocks.push_back(block);
  // Chunks in address order on the free list.
  for (int32_t i = m_nextCount - 1; i >= 0; --i) {
    auto* chunk = reinterpret_cast<SFreeChunk*>(block + static_cast<size_t>(i) * m_chunkSize);
    chunk->next = m_free;
    m_free = chunk;
  }
  m_chunkCount += m_nextCount;
  if (m_nextCount <= std::numeric_limits<int32_t>::max() / 2) m_nextCount *= 2;
}

}  // namespace Quivane
