#pragma once

#include <cstdint>
#include <functional>

#include "appcore/QVEncyclopedia.h"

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

 private:
  QVEncyclopedia m_store;
  SetHook m_setHook;
  GetHook m_getHook;
  RemoveHook m_removeHook;
};

// Raised by typed getters whose required value is missing or of the wrong type.
[[noreturn]] void ThrowInvalidStateException();

}  // namespace Quivane
