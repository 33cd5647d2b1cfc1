#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

#include "foundation/CriticalSectionTryGuard.h"
#include "foundation/QVCriticalSection.h"
#include "foundation/swap/QVSwapBlockList.h"

namespace Quivane {

class QVSwapMemoryBlock;
class QVSwapMemoryBlockCollector;

// The collectors of one swap allocator: which hold memory (resident) and which do not,
// which have a free slot of a given block size, and which is the least recently used idle
// one to evict. Each collector is restored, evicted and changed under its lock stripe, a
// critical section shared by the collectors whose serial falls on it.
//
// Lock order: a stripe, then the container lock, then a collector's spin lock. In the
// other direction (under the container lock) stripes and spin locks are only tried, so
// the two orders never block each other.
class QVSwapMemoryBlockCollectorContainer {
 public:
  static constexpr int32_t kVictimPasses = 1000;
  static constexpr int32_t kSpinAttempts = 4000;
  static constexpr uint64_t kRecencyBucket = 200;

  QVSwapMemoryBlockCollectorContainer();
  QVSwapMemoryBlockCollectorContainer(const QVSwapMemoryBlockCollectorContainer&) = delete;
  QVSwapMemoryBlockCollectorContainer& operator=(const QVSwapMemoryBlockCollectorContainer&) = delete;
  // Deletes the collectors still registered, giving back their memory.
  ~QVSwapMemoryBlockCollectorContainer();

  // Replaces the stripes by `count` new ones (at least one). Only while no other thread
  // uses the container: stripes are looked up without a lock.
  void SetStripeCount(int32_t count);
  int32_t GetStripeCount() const { return static_cast<int32_t>(m_stripes.size()); }
  // The collector's stripe (serial modulo the stripe count); the first for null.
  QVCriticalSection* GetStripe(const QVSwapMemoryBlockCollector* collector) const;

  // Fills an empty handle with a slot of a collector of that block size, resident ones
  // first; collectors whose stripe another thread holds are skipped.
  void FindFreeBlock(std::shared_ptr<QVSwapMemoryBlock>& handle, uint32_t blockSize);
  void AddCollector(QVSwapMemoryBlockCollector* collector);
  void SetResident(QVSwapMemoryBlockCollector* collector);
  void SetNonResident(QVSwapMemoryBlockCollector* collector);
  // With `destroy` the collector is deleted and the pointer cleared.
  void RemoveCollector(QVSwapMemoryBlockCollector*& collector, bool resident, bool destroy);
  void ReturnToFreeMap(QVSwapMemoryBlockCollector* collector, bool resident);

  // Orders the resident list by last use in buckets of 200 clock ticks, keeping the order
  // within a bucket; at most once per `interval` ticks. True when it sorted.
  bool SortResidentList(uint64_t clock, uint64_t interval);

  // The least recently used resident collector that is neither busy nor locked, or null
  // after 1000 fruitless passes. The victim comes back with its busy count raised and its
  // stripe handed to `stripeGuard`; the caller lowers the count and leaves the stripe.
  QVSwapMemoryBlockCollector* PickVictim(CriticalSectionTryGuard& stripeGuard);

  int64_t GetCollectorCount() const;
  // Snapshots, in list order.
  std::vector<QVSwapMemoryBlockCollector*> GetResidentCollectors() const;
  std::vector<QVSwapMemoryBlockCollector*> GetNonResidentCollectors() const;

 private:
  using CollectorSet = std::unordered_set<QVSwapMemoryBlockCollector*>;
  using FreeMap = std::map<uint32_t, std::shared_ptr<CollectorSet>>;

  bool TakeSlotFrom(FreeMap& freeMap, std::shared_ptr<QVSwapMemoryBlock>& handle, uint32_t blockSize);
  static void EnterFreeMap(FreeMap& freeMap, QVSwapMemoryBlockCollector* collector);
  static void LeaveFreeMap(FreeMap& freeMap, QVSwapMemoryBlockCollector* collector);
  static std::vector<QVSwapMemoryBlockCollector*> Snapshot(const QVSwapBlockList& list);

  int64_t m_collectorCount = 0;
  QVSwapBlockList m_resident;
  QVSwapBlockList m_nonResident;
  FreeMap m_residentFree;
  FreeMap m_nonResidentFree;
  mutable QVCriticalSection m_lock;
  std::vector<std::shared_ptr<QVCriticalSection>> m_stripes;
  uint64_t m_lastSort = 0;
};

}  // namespace Quivane
