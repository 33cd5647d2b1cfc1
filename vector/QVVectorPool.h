#pragma once

#include <new>

#include "vector/QVChunkPool.h"

namespace Quivane {

// The pool interface through which lists take and return their elements, all of them of
// classes derived from Base (curve nodes or vector objects).
template <class Base>
class QVVectorPoolBase {
 public:
  virtual ~QVVectorPoolBase() = default;
  // A newly constructed element of the pool's class.
  virtual Base* Create() = 0;
  // Destroys the element and keeps its memory for reuse.
  virtual void Release(Base* element) = 0;
};

// The pool of one class T: fixed-size chunks of its exact size.
template <class T, class Base>
class QVVectorPool : public QVVectorPoolBase<Base> {
 public:
  explicit QVVectorPool(int32_t startCount) : m_chunks(sizeof(T), startCount) {}

  Base* Create() override {
    void* chunk = m_chunks.Allocate();
    // Default-initialised: every member of a pooled class has its own initialiser, and the
    // zero fill that `T()` adds first would write each chunk twice.
    return new (chunk) T;
  }
  void Release(Base* element) override {
    T* typed = static_cast<T*>(element);
    typed->~T();
    m_chunks.Free(typed);
  }

  QVChunkPool& GetChunks() { return m_chunks; }

 private:
  QVChunkPool m_chunks;
};

}  // namespace Quivane
