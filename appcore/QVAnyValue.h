#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace Quivane {

// One value of any copyable type, as the parameter stores hold them. Values up to the
// size of a draw or command record (two shared pointers and a rectangle) live inside the
// object, so storing, copying and clearing them takes no allocation; larger ones, or
// ones that may throw while moving, are kept on the heap. A value reads back only at the
// exact type it was stored with.
class QVAnyValue {
 public:
  static constexpr size_t kInlineSize = 64;

  QVAnyValue() noexcept {}  // NOLINT(modernize-use-equals-default): the buffer stays uninitialised
  QVAnyValue(const QVAnyValue& other) { other.CopyTo(*this); }
  QVAnyValue(QVAnyValue&& other) noexcept { other.MoveTo(*this); }
  template <class T, class D = std::decay_t<T>, class = std::enable_if_t<!std::is_same_v<D, QVAnyValue>>>
  QVAnyValue(T&& value) {  // NOLINT(google-explicit-constructor): stores take values as they come
    Emplace<D>(std::forward<T>(value));
  }
  ~QVAnyValue() { Reset(); }

  QVAnyValue& operator=(const QVAnyValue& other) {
    // The copy is made first, so a copy that throws leaves this value as it was.
    QVAnyValue copy(other);
    Swap(copy);
    return *this;
  }
  QVAnyValue& operator=(QVAnyValue&& other) noexcept {
    if (this != &other) {
      Reset();
      other.MoveTo(*this);
    }
    return *this;
  }

  bool HasValue() const noexcept { return m_ops != nullptr; }
  // typeid(void) when empty.
  const std::type_info& GetType() const noexcept { return m_ops ? m_ops->type() : typeid(void); }

  void Reset() noexcept {
    if (m_ops) {
      m_ops->destroy(m_storage);
      m_ops = nullptr;
    }
  }

  void Swap(QVAnyValue& other) noexcept {
    if (this == &other) return;
    QVAnyValue held(std::move(other));
    other = std::move(*this);
    *this = std::move(held);
  }

  // The stored value when it is exactly a T, else null.
  template <class T>
  const T* Get() const noexcept {
    if (!Holds<T>()) return nullptr;
    return Address<T>();
  }
  template <class T>
  T* Get() noexcept {
    if (!Holds<T>()) return nullptr;
    return const_cast<T*>(std::as_const(*this).Address<T>());
  }

 private:
  struct Ops {
    const std::type_info& (*type)() noexcept;
    void (*copy)(const void* source, void* target);
    void (*move)(void* source, void* target) noexcept;  // leaves source without a value
    void (*destroy)(void* storage) noexcept;
  };

  template <class T>
  static constexpr bool kInline =
      sizeof(T) <= kInlineSize &&
      alignof(T) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<T>;

  template <class T>
  struct InlineOps {
    static const std::type_info& Type() noexcept { return typeid(T); }
    static void Copy(const void* source, void* target) { ::new (target) T(*static_cast<const T*>(source)); }
    static void Move(void* source, void* target) noexcept {
      ::new (target) T(std::move(*static_cast<T*>(source)));
      static_cast<T*>(source)->~T();
    }
    static void Destroy(void* storage) noexcept { static_cast<T*>(storage)->~T(); }
    static constexpr Ops kOps{&Type, &Copy, &Move, &Destroy};
  };

  template <class T>
  struct HeapOps {
    static T*& Pointer(void* storage) noexcept { return *static_cast<T**>(storage); }
    static const std::type_info& Type() noexcept { return typeid(T); }
    static void Copy(const void* source, void* target) {
      ::new (target) T*(new T(**static_cast<T* const*>(source)));
    }
    static void Move(void* source, void* target) noexcept { ::new (target) T*(Pointer(source)); }
    static void Destroy(void* storage) noexcept { delete Pointer(storage); }
    static constexpr Ops kOps{&Type, &Copy, &Move, &Destroy};
  };

  template <class T>
  static constexpr const Ops* OpsOf() noexcept {
    if constexpr (kInline<T>) {
      return &InlineOps<T>::kOps;
    } else {
      return &HeapOps<T>::kOps;
    }
  }

  template <class T, class... Args>
  void Emplace(Args&&... args) {
    if constexpr (kInline<T>) {
      ::new (static_cast<void*>(m_storage)) T(std::forward<Args>(args)...);
    } else {
      ::new (static_cast<void*>(m_storage)) T*(new T(std::forward<Args>(args)...));
    }
    m_ops = OpsOf<T>();
  }

  template <class T>
  bool Holds() const noexcept {
    // The table's address answers at once; the type comparison covers a table that was
    // instantiated twice (one per shared library).
    return m_ops != nullptr && (m_ops == OpsOf<T>() || m_ops->type() == typeid(T));
  }

  template <class T>
  const T* Address() const noexcept {
    if constexpr (kInline<T>) {
      return std::launder(reinterpret_cast<const T*>(m_storage));
    } else {
      return *std::launder(reinterpret_cast<T* const*>(m_storage));
    }
  }

  void CopyTo(QVAnyValue& target) const {
    if (!m_ops) return;
    m_ops->copy(m_storage, target.m_storage);
    target.m_ops = m_ops;
  }
  void MoveTo(QVAnyValue& target) noexcept {
    if (!m_ops) return;
    m_ops->move(m_storage, target.m_storage);
    target.m_ops = m_ops;
    m_ops = nullptr;
  }

  const Ops* m_ops = nullptr;
  alignas(std::max_align_t) unsigned char m_storage[kInlineSize];
};

}  // namespace Quivane
