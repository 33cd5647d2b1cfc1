#include "foundation/swap/QVSwapBlockList.h"

#include "foundation/swap/QVSwapMemoryBlockCollector.h"

namespace Quivane {

void QVSwapBlockList::Append(QVSwapMemoryBlockCollector* collector) {
  if (collector == nullptr) return;
  collector->Next() = nullptr;
  collector->Previous() = m_last;
  if (m_last != nullptr) {
    m_last->Next() = collector;
  } else {
    m_first = collector;
  }
  m_last = collector;
}

void QVSwapBlockList::Remove(QVSwapMemoryBlockCollector*& collector, bool destroy) {
  if (collector == nullptr) return;
  QVSwapMemoryBlockCollector* previous = collector->Previous();
  QVSwapMemoryBlockCollector* next = collector->Next();
  if (m_first == collector) m_first = next;
  if (m_last == collector) m_last = previous;
  if (previous != nullptr) previous->Next() = next;
  if (next != nullptr) next->Previous() = previous;
  collector->Previous() = nullptr;
  collector->Next() = nullptr;
  if (destroy) {
    delete collector;
    collector = nullptr;
  }
}

}  // namespace Quivane
