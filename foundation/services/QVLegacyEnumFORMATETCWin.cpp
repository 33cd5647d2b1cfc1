#include "foundation/services/QVLegacyEnumFORMATETCWin.h"

#include <algorithm>
#include <cassert>
#include <new>

namespace Quivane::Legacy {

QVLegacyEnumFORMATETCWin* QVLegacyEnumFORMATETCWin::Create(const std::vector<SFormatEtc>& formats) {
  try {
    return new QVLegacyEnumFORMATETCWin(formats);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

uint32_t QVLegacyEnumFORMATETCWin::AddRef() { return ++m_references; }

uint32_t QVLegacyEnumFORMATETCWin::Release() {
  assert(m_references.load() > 0);
  const uint32_t left = --m_references;
  if (left == 0) delete this;
  return left;
}

QVResult QVLegacyEnumFORMATETCWin::Next(uint32_t count, SFormatEtc* records, uint32_t* fetched) {
  const uint32_t remaining = static_cast<uint32_t>(m_formats.size()) - m_position;
  const uint32_t given = std::min(count, remaining);
  std::copy_n(m_formats.begin() + m_position, given, records);
  m_position += given;
  if (fetched) *fetched = given;
  return given > 0 ? kResultOk : kResultFalse;
}

QVResult QVLegacyEnumFORMATETCWin::Skip(uint32_t count) {
  const uint32_t remaining = static_cast<uint32_t>(m_formats.size()) - m_position;
  const uint32_t moved = std::min(count, remaining);
  m_position += moved;
  return moved > 0 ? kResultOk : kResultFalse;
}

QVResult QVLegacyEnumFORMATETCWin::Reset() {
  m_position = 0;
  return kResultOk;
}

QVResult QVLegacyEnumFORMATETCWin::Clone(QVLegacyEnumFORMATETCWin** out) const {
  if (!out) return kResultPointer;
  *out = Create(m_formats);
  if (!*out) return kResultOutOfMemory;
  (*out)->m_position = m_position;
  return kResultOk;
}

}  // namespace Quivane::Legacy
