#include "foundation/QVAllocator.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

#include "foundation/QVAllocException.h"

namespace Quivane {

namespace {

constexpr int16_t kOutOfMemory = 400;

// The 32 bytes in front of every counted block.
struct SBlockHeader {
  std::shared_ptr<QVAllocator> allocator;
  int32_t kind;
  int32_t size;
  int64_t unused;
};
static_assert(sizeof(SBlockHeader) == QVAllocator::kHeaderSize);
static_assert(sizeof(std::shared_ptr<QVAllocator>) == 16);

using AllocatorSlot = std::atomic<std::shared_ptr<QVAllocator>>;

// The slot is never destroyed: units counted out by their own static destructors may run
// after this unit's statics would have been torn down.
AllocatorSlot& GlobalSlot() {
  static AllocatorSlot* slot = new AllocatorSlot();
  return *slot;
}

constinit std::atomic<int32_t> g_userCount{0};
constinit std::atomic<bool> g_shutdown{false};

SBlockHeader* HeaderOf(const void* block) {
  return reinterpret_cast<SBlockHeader*>(
      const_cast<char*>(static_cast<const char*>(block) - QVAllocator::kHeaderSize));
}

void* MapPages(size_t bytes) {
  // Linux has no counterpart of MEM_TOP_DOWN: the kernel picks the address.
  void* base = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return base == MAP_FAILED ? nullptr : base;
}

}  // namespace

QVAllocator::~QVAllocator() = default;

void QVAllocator::Initialize() {
  if (g_userCount.fetch_add(1) + 1 == 1) Create();
}

void QVAllocator::Terminate() {
  if (g_userCount.fetch_sub(1) - 1 == 0) Release();
}

int QVAllocator::Create() {
  try {
    GlobalSlot().store(std::make_shared<QVAllocator>());
    return 1;
  } catch (const std::bad_alloc&) {
    // Without an allocator every block is simply made uncounted.
    return 0;
  }
}

void QVAllocator::Release() { GlobalSlot().store(nullptr); }

void QVAllocator::BeginShutdown() { g_shutdown.store(true); }

std::shared_ptr<QVAllocator> QVAllocator::GetShared() {
  if (g_shutdown.load()) return nullptr;
  return GlobalSlot().load();
}

void* QVAllocator::HeapAllocate(const std::shared_ptr<QVAllocator>& allocator, int32_t size) {
  return Allocate(allocator, size, kHeapKind);
}

void* QVAllocator::VirtualAllocate(const std::shared_ptr<QVAllocator>& allocator, int32_t size) {
  return Allocate(allocator, size, kVirtualKind);
}

void* QVAllocator::Allocate(const std::shared_ptr<QVAllocator>& allocator, int32_t size, int32_t kind) {
  // A negative size would wrap into a huge request; the total is computed in 64 bits so
  // sizes near the 32-bit limit cannot wrap either.
  if (size < 0) ThrowQVAllocException(kOutOfMemory, size);
  const size_t total = static_cast<size_t>(size) + kHeaderSize;
  void* base = kind == kHeapKind ? std::malloc(total) : MapPages(total);
  if (base == nullptr) ThrowQVAllocException(kOutOfMemory, size);
  if (allocator) allocator->Counter(kind).fetch_add(static_cast<int64_t>(total));
  auto* header = new (base) SBlockHeader{allocator, kind, size, 0};
  return reinterpret_cast<char*>(header) + kHeaderSize;
}

void QVAllocator::Free(void* block) {
  if (block == nullptr) return;
  SBlockHeader* header = HeaderOf(block);
  std::shared_ptr<QVAllocator> owner = std::move(header->allocator);
  const int32_t kind = header->kind;
  const size_t total = static_cast<size_t>(header->size) + kHeaderSize;
  header->~SBlockHeader();
  if (owner) owner->Counter(kind).fetch_sub(static_cast<int64_t>(total));
  if (kind == kHeapKind) {
    std::free(header);
  } else {
    munmap(header, total);
  }
  // Dropping the last reference here destroys an allocator that was already released.
}

int32_t QVAllocator::GetBlockSize(const void* block) { return block == nullptr ? 0 : HeaderOf(block)->size; }

void QVAllocator::AllocateVirtualMemory(SMemoryHolder& holder, const std::shared_ptr<QVAllocator>& allocator,
                                        int32_t size) {
  void* base = size > 0 ? MapPages(static_cast<size_t>(size)) : nullptr;
  if (base == nullptr) ThrowQVAllocException(kOutOfMemory, size);
  if (allocator) allocator->m_virtualBytes.fetch_add(size);
  holder.base = base;
  holder.size = size;
  holder.allocator = allocator;
}

void QVAllocator::ReleaseVirtualMemory(SMemoryHolder& holder) {
  std::shared_ptr<QVAllocator> owner = std::move(holder.allocator);
  if (holder.base != nullptr) {
    if (owner) owner->m_virtualBytes.fetch_sub(holder.size);
    munmap(holder.base, static_cast<size_t>(holder.size));
  }
  holder.base = nullptr;
  holder.size = 0;
}

std::atomic<int64_t>& QVAllocator::Counter(int32_t kind) {
  return kind == kHeapKind ? m_heapBytes : m_virtualBytes;
}

}  // namespace Quivane
