#pragma once

#include <cassert>
#include <cstdint>

#include "vector/QVVectorPool.h"

namespace Quivane {

// Intrusive doubly linked list of curve nodes or vector objects: the elements carry their
// own next and previous links, and come from (and go back to) the list's pool. first's
// previous and last's next are always null.
template <class T>
class QVVectorList {
 public:
  QVVectorList() = default;
  explicit QVVectorList(QVVectorPoolBase<T>* pool) : m_pool(pool) {}
  QVVectorList(const QVVectorList&) = delete;
  QVVectorList& operator=(const QVVectorList&) = delete;
  // Every element goes back to the pool, first to last.
  virtual ~QVVectorList() { Clear(); }

  T* GetFirst() const { return m_first; }
  T* GetLast() const { return m_last; }
  int32_t GetCount() const { return m_count; }
  QVVectorPoolBase<T>* GetPool() const { return m_pool; }
  // Only while the list is empty.
  void SetPool(QVVectorPoolBase<T>* pool) {
    assert(m_first == nullptr);
    m_pool = pool;
  }

  // A new element from the pool, linked immediately before `before` (at the end for null).
  T* Insert(T* before) {
    assert(m_pool != nullptr);
    T* element = m_pool->Create();
    Link(element, before);
    return element;
  }
  T* Append() { return Insert(nullptr); }

  // Unlinks the element and returns it to the pool.
  void Remove(T* element) {
    Unlink(element);
    m_pool->Release(element);
  }

  void Clear() {
    T* element = m_first;
    while (element != nullptr) {
      T* next = element->next;
      m_pool->Release(element);
      element = next;
    }
    m_first = m_last = nullptr;
    m_count = 0;
  }

  // Moves the run first .. (the element before end) of `source` in front of `before` (at the
  // end for null). Refused for lists of different pools, a null first or first == end.
  bool Splice(QVVectorList& source, T* before, T* first, T* end) {
    if (source.m_pool != m_pool || first == nullptr || first == end) return false;
    T* last = first;
    int32_t moved = 1;
    while (last->next != end) {
      last = last->next;
      ++moved;
    }
    // Cut the run out of the source.
    if (first->previous != nullptr) {
      first->previous->next = end;
    } else {
      source.m_first = end;
    }
    if (end != nullptr) {
      end->previous = first->previous;
    } else {
      source.m_last = first->previous;
    }
    source.m_count -= moved;
    // Link it in here.
    T* after = before == nullptr ? m_last : before->previous;
    first->previous = after;
    last->next = before;
    if (after != nullptr) {
      after->next = first;
    } else {
      m_first = first;
    }
    if (before != nullptr) {
      before->previous = last;
    } else {
      m_last = last;
    }
    m_count += moved;
    return true;
  }

 private:
  void Link(T* element, T* before) {
    T* after = before == nullptr ? m_last : before->previous;
    element->previous = after;
    element->next = before;
    if (after != nullptr) {
      after->next = element;
    } else {
      m_first = element;
    }
    if (before != nullptr) {
      before->previous = element;
    } else {
      m_last = element;
    }
    ++m_count;
  }

  void Unlink(T* element) {
    if (element->previous != nullptr) {
      element->previous->next = element->next;
    } else {
      m_first = element->next;
    }
    if (element->next != nullptr) {
      element->next->previous = element->previous;
    } else {
      m_last = element->previous;
    }
    element->next = element->previous = nullptr;
    --m_count;
  }

  T* m_first = nullptr;
  T* m_last = nullptr;
  int32_t m_count = 0;
  QVVectorPoolBase<T>* m_pool = nullptr;
};

}  // namespace Quivane
