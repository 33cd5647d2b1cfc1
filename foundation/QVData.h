#pragma once

#include <atomic>
#include <cstdint>

#include "foundation/SRange.h"

namespace Quivane {

// Resizable byte buffer with value semantics. Copies share one heap block until one of
// them writes (copy on write); buffers of up to 8 bytes live inside the object. Counts and
// positions are signed 32-bit, so a buffer holds at most 2^31 - 1 bytes.
class QVData {
 public:
  QVData();
  QVData(const QVData& other);
  QVData(const void* bytes, int32_t count);
  virtual ~QVData();

  QVData& operator=(const QVData& other);
  void Swap(QVData& other);

  int32_t GetSize() const { return m_size; }
  int32_t GetCapacity() const { return m_capacity; }
  const uint8_t* GetBuffer() const { return m_block ? m_block->bytes : m_inline; }
  uint8_t* GetWritableBuffer();
  uint8_t At(int32_t index) const;

  void Assign(const void* bytes, int32_t count);
  void Append(const void* bytes, int32_t count);
  void Append(const QVData& other);
  void AppendRange(const QVData& other, const SRange& range);
  void AssignRange(const QVData& other, const SRange& range);
  void Insert(int32_t position, const void* bytes, int32_t count);
  void Delete(const SRange& range);
  void Replace(const SRange& range, const void* bytes, int32_t count);
  void Replace(const SRange& range, const QVData& other);
  void Empty();
  void Reserve(int32_t count);
  uint8_t* SetSize(int32_t count);

 private:
  // A heap array with its atomic reference count; freed with the last reference.
  struct Block {
    std::atomic<int32_t> references;
    uint8_t* bytes;
  };

  static Block* NewBlock(int32_t capacity);
  static void ReleaseBlock(Block* block);

  uint8_t* Storage() { return m_block ? m_block->bytes : m_inline; }
  bool IsOwn() const;
  bool LiesInStorage(const void* bytes) const;
  // Capacity of the new array a write of newSize bytes needs (twice the size when the
  // current capacity is too small, else the same capacity).
  int32_t GrownCapacity(int64_t newSize) const;
  // Builds the result in a new array: `head` kept bytes, `count` new bytes, then the
  // bytes from `tailFrom` to the end moved behind them. The new array replaces the block
  // only once it is filled, so a failed allocation leaves the buffer as it was.
  void Rebuild(int32_t capacity, int32_t head, const void* bytes, int32_t count, int32_t tailFrom);
  // Grows storage that no other buffer shares to `capacity` bytes, keeping its bytes.
  void GrowOwn(int32_t capacity);
  void AdoptBlock(Block* block, int32_t capacity, int32_t size);

  Block* m_block;
  int32_t m_size;
  int32_t m_capacity;
  uint8_t m_inline[8];
};

// Copies count bytes; the areas must not overlap.
void MemoryCopy(void* destination, const void* source, int32_t count);
// Copies count bytes between areas that may overlap.
void MemoryMove(void* destination, const void* source, int32_t count);
// Equal when the counts are equal and the bytes compare equal.
bool MemoryEqual(const void* a, int32_t countA, const void* b, int32_t countB);

}  // namespace Quivane
