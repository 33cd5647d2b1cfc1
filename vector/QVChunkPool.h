#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace Quivane {

// Fixed-size chunks carved from blocks of the framework allocator's virtual memory, kept on
// a free list: taking and giving back a chunk is a pop and a push. The first block holds the
// start count of chunks, every further one twice the one before. Blocks go back only when
// the pool is destroyed.
class QVChunkPool {
 public:
  // Where blocks come from and go to: the framework allocator's virtual allocation unless a
  // test injects its own.
  using BlockAllocate = std::function<void*(int32_t bytes)>;
  using BlockFree = std::function<void(void* block)>;

  QVChunkPool(size_t chunkSize, int32_t startCount);
  ~QVChunkPool();
  QVChunkPool(const QVChunkPool&) = delete;
  QVChunkPool& operator=(const QVChunkPool&) = delete;

  // A chunk of at least the chunk size, aligned for any object. When a new block cannot be
  // had the allocator's exception (QVAllocException 400) leaves the pool unchanged.
  // Inline: loading a long path takes one chunk a node.
  void* Allocate() {
    if (m_free == nullptr) Grow();
    SFreeChunk* chunk = m_free;
    m_free = chunk->next;
    return chunk;
  }
  // The chunk goes to the front of the free list: the next Allocate returns it.
  void Free(void* chunk) {
    assert(chunk != nullptr);
    auto* freed = static_cast<SFreeChunk*>(chunk);
    freed->next = m_free;
    m_free = freed;
  }

  void SetBlockSource(BlockAllocate allocate, BlockFree free);
  int32_t GetBlockCount() const { return static_cast<int32_t>(m_blocks.size()); }
  int32_t GetChunkCount() const { return m_chunkCount; }
  size_t GetChunkSize() const { return m_chunkSize; }

 private:
  struct SFreeChunk {
    SFreeChunk* next;
  };

  void Grow();

  size_t m_chunkSize;
  int32_t m_nextCount;
  int32_t m_chunkCount = 0;
  SFreeChunk* m_free = nullptr;
  std::vector<void*> m_blocks;
  BlockAllocate m_allocate;
  BlockFree m_release;
};

}  // namespace Quivane
