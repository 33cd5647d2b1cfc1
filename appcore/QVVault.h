#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "appcore/QVEncyclopedia.h"
#include "appcore/QVViewInterface.h"
#include "appcore/SPoint.h"
#include "appcore/SRect.h"
#include "appcore/SSize.h"
#include "foundation/QVString.h"
#include "foundation/SRange.h"

namespace Quivane {

// An integer-keyed value store whose three operations an owner (controller, view,
// model) may redirect to its own virtual value operations through hooks; without
// hooks it is a plain store.
class QVVault {
 public:
  using SetHook = std::function<void(uint32_t key, QVAnyValue& value)>;
  using GetHook = std::function<const QVAnyValue&(uint32_t key)>;
  using RemoveHook = std::function<void(uint32_t key)>;

  QVVault();
  QVVault(const QVVault&) = delete;
  QVVault& operator=(const QVVault&) = delete;
  virtual ~QVVault();

  void SetHooks(SetHook setHook, GetHook getHook, RemoveHook removeHook);

  void SetValue(uint32_t key, QVAnyValue value);
  // The stored value, or the empty value when the key is missing.
  const QVAnyValue& GetValue(uint32_t key);
  void RemoveValue(uint32_t key);

  void SetUInt(uint32_t key, int32_t value);
  // False and 0 when the key is missing or holds another type.
  bool GetUInt(uint32_t key, uint32_t& out);
  // Writes 1 or 0 unless the key already holds an unsigned value of the same truth;
  // returns whether it wrote.
  bool SetFlag(uint32_t key, bool flag);
  // Byte entries: an unsigned 8-bit value, replacing whatever the key held. GetByte answers
  // false and leaves out unchanged when the key holds nothing or a value of another type
  // (a signed byte or a 32-bit number included).
  void SetByte(uint32_t key, uint8_t value);
  bool GetByte(uint32_t key, uint8_t& out);

  // The vault's own store, which the owner's default value operations work on.
  QVEncyclopedia& GetStore() { return m_store; }

  // ---- Typed access to a view's store ----
  // Every access goes through the view's value store, so the view's own value operations
  // see it. A read answers true and the value only when the stored value is exactly of the
  // type asked for; otherwise, and for a null view, false and the type's default. A write
  // compares first: an equal value of the same type is left alone and answers false;
  // otherwise the value is stored, the view redrawn when asked, and the answer is true. A
  // null view stores nothing.
  using View = std::shared_ptr<QVViewInterface>;

  template <class T>
  static bool GetTyped(const View& view, uint32_t key, T& out) {
    const T* stored = view ? view->GetValueStore().GetValue(key).template Get<T>() : nullptr;
    out = stored ? *stored : T{};
    return stored != nullptr;
  }
  template <class T, class Same = std::equal_to<T>>
  static bool SetTyped(const View& view, uint32_t key, const T& value, bool redraw = true,
                       Same same = Same{}) {
    if (!view) return false;
    QVVault& store = view->GetValueStore();
    if (const T* stored = store.GetValue(key).template Get<T>(); stored && same(*stored, value)) return false;
    store.SetValue(key, value);
    if (redraw) view->InvalidateRect(view->GetBounds());
    return true;
  }

  static bool GetInt(const View& view, uint32_t key, int32_t& out) { return GetTyped(view, key, out); }
  static bool SetInt(const View& view, uint32_t key, int32_t value) { return SetTyped(view, key, value); }
  // Booleans are kept as unsigned 0 or 1, so this reads them as well.
  static bool GetUInt(const View& view, uint32_t key, uint32_t& out) { return GetTyped(view, key, out); }
  static bool SetUInt(const View& view, uint32_t key, uint32_t value) { return SetTyped(view, key, value); }
  // Stores 0 or 1 only when the truth value differs from the stored one (or none is stored).
  static bool SetBool(const View& view, uint32_t key, bool value, bool redraw);
  static bool GetInt64(const View& view, uint32_t key, int64_t& out) { return GetTyped(view, key, out); }
  static bool SetInt64(const View& view, uint32_t key, int64_t value) { return SetTyped(view, key, value); }
  static bool GetPoint(const View& view, uint32_t key, SPoint& out) { return GetTyped(view, key, out); }
  static bool SetPoint(const View& view, uint32_t key, const SPoint& value) {
    return SetTyped(view, key, value);
  }
  static bool GetSize(const View& view, uint32_t key, SSize& out) { return GetTyped(view, key, out); }
  static bool SetSize(const View& view, uint32_t key, const SSize& value) {
    return SetTyped(view, key, value);
  }
  static bool GetRect(const View& view, uint32_t key, SRect& out) { return GetTyped(view, key, out); }
  static bool SetRect(const View& view, uint32_t key, const SRect& value) {
    return SetTyped(view, key, value);
  }
  static bool GetRange(const View& view, uint32_t key, SRange& out) { return GetTyped(view, key, out); }
  static bool SetRange(const View& view, uint32_t key, const SRange& value) {
    return SetTyped(view, key, value);
  }
  static bool GetString(const View& view, uint32_t key, QVString& out) { return GetTyped(view, key, out); }
  static bool SetString(const View& view, uint32_t key, const QVString& value) {
    return SetTyped(view, key, value);
  }
  static bool GetIntVector(const View& view, uint32_t key, std::vector<int32_t>& out) {
    return GetTyped(view, key, out);
  }
  static bool SetIntVector(const View& view, uint32_t key, const std::vector<int32_t>& value) {
    return SetTyped(view, key, value);
  }

 private:
  QVEncyclopedia m_store;
  SetHook m_setHook;
  GetHook m_getHook;
  RemoveHook m_removeHook;
};

// Raised by typed getters whose required value is missing or of the wrong type.
[[noreturn]] void ThrowInvalidStateException();

}  // namespace Quivane
