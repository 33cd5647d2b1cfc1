#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace Quivane {

class QVAllocator;

// Memory handed out without a header (the swap memory's chunks): the base, its size and
// the allocator that counted it. Empty when the base is null.
struct SMemoryHolder {
  void* base = nullptr;
  int32_t size = 0;
  std::shared_ptr<QVAllocator> allocator;

  bool IsEmpty() const { return base == nullptr; }
};

// The process's counting allocator. Every block carries a 32-byte header naming the
// allocator that counted it, so a block freed after the allocator left its global slot
// (or after shutdown began) is still subtracted from the right object, and the object
// lives until its last block is gone.
class QVAllocator {
 public:
  static constexpr int32_t kHeaderSize = 32;
  static constexpr int32_t kVirtualKind = 0;
  static constexpr int32_t kHeapKind = 1;

  QVAllocator() = default;
  QVAllocator(const QVAllocator&) = delete;
  QVAllocator& operator=(const QVAllocator&) = delete;
  virtual ~QVAllocator();

  // User counting: the first user in creates the allocator, the last one out releases it.
  static void Initialize();
  static void Terminate();
  static int Create();
  static void Release();
  static void BeginShutdown();
  static std::shared_ptr<QVAllocator> GetShared();

  static void* HeapAllocate(const std::shared_ptr<QVAllocator>& allocator, int32_t size);
  static void* VirtualAllocate(const std::shared_ptr<QVAllocator>& allocator, int32_t size);
  static void Free(void* block);
  static int32_t GetBlockSize(const void* block);

  static void AllocateVirtualMemory(SMemoryHolder& holder, const std::shared_ptr<QVAllocator>& allocator,
                                    int32_t size);
  static void ReleaseVirtualMemory(SMemoryHolder& holder);

  // Bytes in use, headers included.
  int64_t GetHeapBytes() const { return m_heapBytes.load(); }
  int64_t GetVirtualBytes() const { return m_virtualBytes.load(); }

 private:
  static void* Allocate(const std::shared_ptr<QVAllocator>& allocator, int32_t size, int32_t kind);
  std::atomic<int64_t>& Counter(int32_t kind);

  std::atomic<int64_t> m_virtualBytes{0};
  std::atomic<int64_t> m_heapBytes{0};
};

// One of these lives in every translation unit that includes this header, so the
// allocator is counted in before any of the unit's own static objects allocate and
// counted out only after they are gone.
struct QVAllocatorUser {
  QVAllocatorUser() { QVAllocator::Initialize(); }
  ~QVAllocatorUser() { QVAllocator::Terminate(); }
  QVAllocatorUser(const QVAllocatorUser&) = delete;
  QVAllocatorUser& operator=(const QVAllocatorUser&) = delete;
};

[[maybe_unused]] static const QVAllocatorUser s_qvAllocatorUser;

}  // namespace Quivane
