#include "foundation/swap/QVSwapMemoryBlockCollectorContainer.h"

#include <algorithm>

#include "foundation/QVAutoCriticalSection.h"
#include "foundation/SpinLockGuard.h"
#include "foundation/swap/QVSwapMemoryBlock.h"
#include "foundation/swap/QVSwapMemoryBlockCollector.h"

namespace Quivane {

QVSwapMemoryBlockCollectorContainer::QVSwapMemoryBlockCollectorContainer() { SetStripeCount(1); }

QVSwapMemoryBlockCollectorContainer::~QVSwapMemoryBlockCollectorContainer() {
  for (QVSwapBlockList* list : {&m_resident, &m_nonResident}) {
    while (QVSwapMemoryBlockCollector* collector = list->GetFirst()) {
      SMemoryHolder memory = collector->TakeMemory();
      QVAllocator::ReleaseVirtualMemory(memory);
      list->Remove(collector, true);
    }
  }
}

void QVSwapMemoryBlockCollectorContainer::SetStripeCount(int32_t count) {
  std::vector<std::shared_ptr<QVCriticalSection>> stripes;
  for (int32_t i = 0; i < std::max(count, 1); ++i) {
    stripes.push_back(std::make_shared<QVCriticalSection>());
  }
  QVAutoCriticalSection lock(&m_lock);
  m_stripes = std::move(stripes);
}

QVCriticalSection* QVSwapMemoryBlockCollectorContainer::GetStripe(
    const QVSwapMemoryBlockCollector* collector) const {
  if (m_stripes.empty()) return nullptr;
  const size_t index = collector == nullptr ? 0 : collector->GetSerial() % m_stripes.size();
  return m_stripes[index].get();
}

void QVSwapMemoryBlockCollectorContainer::FindFreeBlock(std::shared_ptr<QVSwapMemoryBlock>& handle,
                                                        uint32_t blockSize) {
  QVAutoCriticalSection lock(&m_lock);
  // Resident collectors first, so a new block usually lands in memory already there.
  if (!TakeSlotFrom(m_residentFree, handle, blockSize)) {
    TakeSlotFrom(m_nonResidentFree, handle, blockSize);
  }
}

bool QVSwapMemoryBlockCollectorContainer::TakeSlotFrom(FreeMap& freeMap,
                                                       std::shared_ptr<QVSwapMemoryBlock>& handle,
                                                       uint32_t blockSize) {
  const auto entry = freeMap.find(blockSize);
  if (entry == freeMap.end()) return false;
  CollectorSet& collectors = *entry->second;
  for (auto it = collectors.begin(); it != collectors.end(); ++it) {
    QVSwapMemoryBlockCollector* collector = *it;
    CriticalSectionTryGuard stripe(GetStripe(collector), true);
    if (!stripe.IsHeld() || !collector->HasFreeSlot() || collector->IsBusy()) continue;
    handle = collector->AllocateSlot();
    if (!handle) continue;
    if (!collector->HasFreeSlot()) collectors.erase(it);
    return true;
  }
  return false;
}

void QVSwapMemoryBlockCollectorContainer::AddCollector(QVSwapMemoryBlockCollector* collector) {
  QVAutoCriticalSection lock(&m_lock);
  m_nonResident.Append(collector);
  EnterFreeMap(m_nonResidentFree, collector);
  ++m_collectorCount;
}

void QVSwapMemoryBlockCollectorContainer::SetResident(QVSwapMemoryBlockCollector* collector) {
  QVAutoCriticalSection lock(&m_lock);
  LeaveFreeMap(m_nonResidentFree, collector);
  m_nonResident.Remove(collector, false);
  m_resident.Append(collector);
  EnterFreeMap(m_residentFree, collector);
}

void QVSwapMemoryBlockCollectorContainer::SetNonResident(QVSwapMemoryBlockCollector* collector) {
  QVAutoCriticalSection lock(&m_lock);
  LeaveFreeMap(m_residentFree, collector);
  m_resident.Remove(collector, false);
  m_nonResident.Append(collector);
  EnterFreeMap(m_nonResidentFree, collector);
}

void QVSwapMemoryBlockCollectorContainer::RemoveCollector(QVSwapMemoryBlockCollector*& collector,
                                                          bool resident, bool destroy) {
  QVAutoCriticalSection lock(&m_lock);
  LeaveFreeMap(resident ? m_residentFree : m_nonResidentFree, collector);
  (resident ? m_resident : m_nonResident).Remove(collector, destroy);
  --m_collectorCount;
}

void QVSwapMemoryBlockCollectorContainer::ReturnToFreeMap(QVSwapMemoryBlockCollector* collector,
                                                          bool resident) {
  QVAutoCriticalSection lock(&m_lock);
  EnterFreeMap(resident ? m_residentFree : m_nonResidentFree, collector);
}

bool QVSwapMemoryBlockCollectorContainer::SortResidentList(uint64_t clock, uint64_t interval) {
  QVAutoCriticalSection lock(&m_lock);
  if (m_lastSort != 0 && clock - m_lastSort <= interval) return false;
  std::vector<QVSwapMemoryBlockCollector*> collectors = Snapshot(m_resident);
  std::stable_sort(collectors.begin(), collectors.end(),
                   [](const QVSwapMemoryBlockCollector* a, const QVSwapMemoryBlockCollector* b) {
                     return a->GetLastUse() / kRecencyBucket < b->GetLastUse() / kRecencyBucket;
                   });
  for (QVSwapMemoryBlockCollector* collector : collectors) {
    m_resident.Remove(collector, false);
    m_resident.Append(collector);
  }
  m_lastSort = clock;
  return true;
}

QVSwapMemoryBlockCollector* QVSwapMemoryBlockCollectorContainer::PickVictim(
    CriticalSectionTryGuard& stripeGuard) {
  QVAutoCriticalSection lock(&m_lock);
  for (int32_t pass = 0; pass < kVictimPasses; ++pass) {
    for (QVSwapMemoryBlockCollector* collector = m_resident.GetFirst(); collector != nullptr;
         collector = collector->Next()) {
      // Under the container lock a stripe is only tried: a thread holding a stripe may be
      // waiting for this very lock.
      CriticalSectionTryGuard stripe(GetStripe(collector), true);
      if (!stripe.IsHeld()) continue;
      SpinLockGuard spin(collector->GetSpinLock(), kSpinAttempts);
      if (!spin.IsHeld() || collector->IsBusy() || collector->HasLockedSlot()) continue;
      collector->RaiseBusy();
      spin.Release();
      stripeGuard = std::move(stripe);
      return collector;
    }
  }
  return nullptr;
}

int64_t QVSwapMemoryBlockCollectorContainer::GetCollectorCount() const {
  QVAutoCriticalSection lock(&m_lock);
  return m_collectorCount;
}

std::vector<QVSwapMemoryBlockCollector*> QVSwapMemoryBlockCollectorContainer::GetResidentCollectors() const {
  QVAutoCriticalSection lock(&m_lock);
  return Snapshot(m_resident);
}

std::vector<QVSwapMemoryBlockCollector*> QVSwapMemoryBlockCollectorContainer::GetNonResidentCollectors()
    const {
  QVAutoCriticalSection lock(&m_lock);
  return Snapshot(m_nonResident);
}

void QVSwapMemoryBlockCollectorContainer::EnterFreeMap(FreeMap& freeMap,
                                                       QVSwapMemoryBlockCollector* collector) {
  if (!collector->HasFreeSlot()) return;
  auto& collectors = freeMap[collector->GetBlockSize()];
  if (!collectors) collectors = std::make_shared<CollectorSet>();
  collectors->insert(collector);
}

void QVSwapMemoryBlockCollectorContainer::LeaveFreeMap(FreeMap& freeMap,
                                                       QVSwapMemoryBlockCollector* collector) {
  const auto entry = freeMap.find(collector->GetBlockSize());
  if (entry != freeMap.end()) entry->second->erase(collector);
}

std::vector<QVSwapMemoryBlockCollector*> QVSwapMemoryBlockCollectorContainer::Snapshot(
    const QVSwapBlockList& list) {
  std::vector<QVSwapMemoryBlockCollector*> collectors;
  for (auto* collector = list.GetFirst(); collector != nullptr; collector = collector->Next()) {
    collectors.push_back(collector);
  }
  return collectors;
}

}  // namespace Quivane
