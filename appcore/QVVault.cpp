#include "appcore/QVVault.h"

#include "foundation/QVException.h"

namespace Quivane {

QVVault::QVVault() = default;

QVVault::~QVVault() = default;

void QVVault::SetHooks(SetHook setHook, GetHook getHook, RemoveHook removeHook) {
  m_setHook = std::move(setHook);
  m_getHook = std::move(getHook);
  m_removeHook = std::move(removeHook);
}

void QVVault::SetValue(uint32_t key, QVAnyValue value) {
  if (m_setHook) {
    m_setHook(key, value);
  } else {
    m_store.Set(key, value);
  }
}

const QVAnyValue& QVVault::GetValue(uint32_t key) { return m_getHook ? m_getHook(key) : m_store.Find(key); }

void QVVault::RemoveValue(uint32_t key) {
  if (m_removeHook) {
    m_removeHook(key);
  } else {
    m_store.Erase(key);
  }
}

void QVVault::SetUInt(uint32_t key, int32_t value) { SetValue(key, static_cast<uint32_t>(value)); }

bool QVVault::GetUInt(uint32_t key, uint32_t& out) {
  const uint32_t* stored = (GetValue(key).Get<uint32_t>());
  out = stored ? *stored : 0;
  return stored != nullptr;
}

void QVVault::SetByte(uint32_t key, uint8_t value) { SetValue(key, value); }

bool QVVault::GetByte(uint32_t key, uint8_t& out) {
  const uint8_t* stored = GetValue(key).Get<uint8_t>();
  if (stored == nullptr) return false;
  out = *stored;
  return true;
}

bool QVVault::SetFlag(uint32_t key, bool flag) {
  const uint32_t* stored = (GetValue(key).Get<uint32_t>());
  if (stored && (*stored != 0) == flag) {
    return false;
  }
  SetValue(key, static_cast<uint32_t>(flag ? 1 : 0));
  return true;
}

bool QVVault::SetBool(const View& view, uint32_t key, bool value, bool redraw) {
  const auto sameTruth = [](uint32_t stored, uint32_t wanted) { return (stored != 0) == (wanted != 0); };
  return SetTyped(view, key, static_cast<uint32_t>(value ? 1 : 0), redraw, sameTruth);
}

void ThrowInvalidStateException() { ThrowQVException(2); }

}  // namespace Quivane
