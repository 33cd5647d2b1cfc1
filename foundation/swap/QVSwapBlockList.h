#pragma once

namespace Quivane {

class QVSwapMemoryBlockCollector;

// An intrusive list of collectors, linked through the collectors' own previous and next
// fields, so moving a collector between lists allocates nothing. A collector is on at most
// one list at a time. Not locked: its container guards it.
class QVSwapBlockList {
 public:
  QVSwapMemoryBlockCollector* GetFirst() const { return m_first; }
  QVSwapMemoryBlockCollector* GetLast() const { return m_last; }
  bool IsEmpty() const { return m_first == nullptr; }

  // Links the collector in at the end; null is ignored.
  void Append(QVSwapMemoryBlockCollector* collector);
  // Unlinks the collector; with `destroy` it is deleted and the caller's pointer cleared.
  // Null is ignored.
  void Remove(QVSwapMemoryBlockCollector*& collector, bool destroy);

 private:
  QVSwapMemoryBlockCollector* m_first = nullptr;
  QVSwapMemoryBlockCollector* m_last = nullptr;
};

}  // namespace Quivane
