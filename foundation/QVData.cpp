#include "foundation/QVData.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "foundation/QVException.h"

namespace Quivane {

namespace {

constexpr int32_t kInlineCapacity = 8;
constexpr int64_t kMaxSize = std::numeric_limits<int32_t>::max();

}  // namespace

QVData::QVData() : m_block(nullptr), m_size(0), m_capacity(kInlineCapacity), m_inline{} {}

QVData::QVData(const QVData& other)
    : m_block(other.m_block), m_size(other.m_size), m_capacity(other.m_capacity) {
  if (m_block) m_block->references.fetch_add(1, std::memory_order_relaxed);
  std::memcpy(m_inline, other.m_inline, sizeof(m_inline));
}

QVData::QVData(const void* bytes, int32_t count) : QVData() { Assign(bytes, count); }

QVData::~QVData() { ReleaseBlock(m_block); }

QVData& QVData::operator=(const QVData& other) {
  if (this != &other) {
    QVData copy(other);
    Swap(copy);
  }
  return *this;
}

void QVData::Swap(QVData& other) {
  std::swap(m_block, other.m_block);
  std::swap(m_size, other.m_size);
  std::swap(m_capacity, other.m_capacity);
  std::swap(m_inline, other.m_inline);
}

uint8_t* QVData::GetWritableBuffer() {
  if (!IsOwn()) Rebuild(m_capacity, m_size, nullptr, 0, m_size);
  return Storage();
}

uint8_t QVData::At(int32_t index) const {
  if (index < 0 || index >= m_size) ThrowQVException(2);
  return GetBuffer()[index];
}

void QVData::Assign(const void* bytes, int32_t count) {
  if (count < 0) ThrowQVException(2);
  if (m_capacity >= count && IsOwn()) {
    MemoryMove(Storage(), bytes, count);
    m_size = count;
  } else {
    Rebuild(std::max(m_capacity, count), 0, bytes, count, m_size);
  }
}

void QVData::Append(const void* bytes, int32_t count) {
  if (count < 0) ThrowQVException(2);
  if (count == 0) return;
  int64_t newSize = int64_t{m_size} + count;
  if (IsOwn() && !LiesInStorage(bytes)) {
    if (m_capacity < newSize) GrowOwn(GrownCapacity(newSize));
    MemoryCopy(Storage() + m_size, bytes, count);
    m_size = static_cast<int32_t>(newSize);
  } else {
    Rebuild(GrownCapacity(newSize), m_size, bytes, count, m_size);
  }
}

void QVData::Append(const QVData& other) { Append(other.GetBuffer(), other.GetSize()); }

void QVData::AppendRange(const QVData& other, const SRange& range) {
  SRange part = range;
  if (!SRange::Clamp(part, SRange{0, other.GetSize()})) return;
  Append(other.GetBuffer() + part.start, part.length);
}

void QVData::AssignRange(const QVData& other, const SRange& range) {
  SRange part = range;
  if (!SRange::Clamp(part, SRange{0, other.GetSize()})) {
    Empty();
    return;
  }
  Assign(other.GetBuffer() + part.start, part.length);
}

void QVData::Insert(int32_t position, const void* bytes, int32_t count) {
  if (position < 0 || count < 0 || position > m_size) ThrowQVException(2);
  if (position == m_size) {
    Append(bytes, count);
    return;
  }
  if (count == 0) return;
  int64_t newSize = int64_t{m_size} + count;
  if (m_capacity >= newSize && IsOwn() && !LiesInStorage(bytes)) {
    uint8_t* storage = Storage();
    MemoryMove(storage + position + count, storage + position, m_size - position);
    MemoryCopy(storage + position, bytes, count);
    m_size = static_cast<int32_t>(newSize);
  } else {
    Rebuild(GrownCapacity(newSize), position, bytes, count, position);
  }
}

void QVData::Delete(const SRange& range) {
  SRange part = range;
  if (!SRange::Clamp(part, SRange{0, m_size})) return;
  int32_t tailFrom = part.start + part.length;
  if (IsOwn()) {
    uint8_t* storage = Storage();
    MemoryMove(storage + part.start, storage + tailFrom, m_size - tailFrom);
    m_size -= part.length;
  } else {
    Rebuild(m_capacity, part.start, nullptr, 0, tailFrom);
  }
}

void QVData::Replace(const SRange& range, const void* bytes, int32_t count) {
  if (count < 0) ThrowQVException(2);
  SRange part = range;
  if (!SRange::Clamp(part, SRange{0, m_size})) return;
  if (count == 0) {
    Delete(part);
    return;
  }
  int32_t tailFrom = part.start + part.length;
  int64_t newSize = int64_t{m_size} + count - part.length;
  if (m_capacity >= newSize && IsOwn() && !LiesInStorage(bytes)) {
    uint8_t* storage = Storage();
    MemoryMove(storage + part.start + count, storage + tailFrom, m_size - tailFrom);
    MemoryCopy(storage + part.start, bytes, count);
    m_size = static_cast<int32_t>(newSize);
  } else {
    Rebuild(GrownCapacity(newSize), part.start, bytes, count, tailFrom);
  }
}

void QVData::Replace(const SRange& range, const QVData& other) {
  Replace(range, other.GetBuffer(), other.GetSize());
}

void QVData::Empty() {
  if (!IsOwn()) {
    ReleaseBlock(m_block);
    m_block = nullptr;
    m_capacity = kInlineCapacity;
  }
  m_size = 0;
}

void QVData::Reserve(int32_t count) {
  if (m_capacity >= count) return;
  if (IsOwn()) {
    GrowOwn(count);
  } else {
    Rebuild(count, m_size, nullptr, 0, m_size);
  }
}

uint8_t* QVData::SetSize(int32_t count) {
  if (count < 0) ThrowQVException(2);
  Reserve(count);
  uint8_t* storage = GetWritableBuffer();
  m_size = count;
  return storage;
}

QVData::Block* QVData::NewBlock(int32_t capacity) {
  auto* bytes = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(capacity)));
  if (!bytes) throw std::bad_alloc();
  try {
    return new Block{{1}, bytes};
  } catch (...) {
    std::free(bytes);
    throw;
  }
}

void QVData::ReleaseBlock(Block* block) {
  if (block && block->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    std::free(block->bytes);
    delete block;
  }
}

bool QVData::IsOwn() const { return !m_block || m_block->references.load(std::memory_order_acquire) == 1; }

bool QVData::LiesInStorage(const void* bytes) const {
  auto address = reinterpret_cast<uintptr_t>(bytes);
  auto start = reinterpret_cast<uintptr_t>(GetBuffer());
  return address >= start && address < start + static_cast<uintptr_t>(m_capacity);
}

int32_t QVData::GrownCapacity(int64_t newSize) const {
  if (newSize > kMaxSize) ThrowQVException(2);
  if (m_capacity >= newSize) return m_capacity;
  return static_cast<int32_t>(std::min(newSize * 2, kMaxSize));
}

void QVData::Rebuild(int32_t capacity, int32_t head, const void* bytes, int32_t count, int32_t tailFrom) {
  Block* block = NewBlock(capacity);
  const uint8_t* old = GetBuffer();
  int32_t tail = m_size - tailFrom;
  MemoryCopy(block->bytes, old, head);
  MemoryCopy(block->bytes + head, bytes, count);
  MemoryCopy(block->bytes + head + count, old + tailFrom, tail);
  AdoptBlock(block, capacity, head + count + tail);
}

void QVData::GrowOwn(int32_t capacity) {
  assert(IsOwn() && capacity > m_capacity);
  if (!m_block) {
    Rebuild(capacity, m_size, nullptr, 0, m_size);
    return;
  }
  // realloc extends in place where it can and moves large arrays by remapping their pages,
  // so the bytes are neither copied nor faulted in afresh; on failure the old array stays.
  void* bytes = std::realloc(m_block->bytes, static_cast<size_t>(capacity));
  if (!bytes) throw std::bad_alloc();
  m_block->bytes = static_cast<uint8_t*>(bytes);
  m_capacity = capacity;
}

void QVData::AdoptBlock(Block* block, int32_t capacity, int32_t size) {
  ReleaseBlock(m_block);
  m_block = block;
  m_capacity = capacity;
  m_size = size;
}

void MemoryCopy(void* destination, const void* source, int32_t count) {
  if (count > 0) std::memcpy(destination, source, static_cast<size_t>(count));
}

void MemoryMove(void* destination, const void* source, int32_t count) {
  if (count > 0) std::memmove(destination, source, static_cast<size_t>(count));
}

bool MemoryEqual(const void* a, int32_t countA, const void* b, int32_t countB) {
  if (countA != countB) return false;
  return countA <= 0 || std::memcmp(a, b, static_cast<size_t>(countA)) == 0;
}

}  // namespace Quivane
