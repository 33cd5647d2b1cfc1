#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/api/SFormatEtc.h"

namespace Quivane::Legacy {

// Hands out the formats a data object offers, a few at a time, for drag-and-drop and the
// clipboard. Reference counted: made with one reference, deleted by its last Release.
class QVLegacyEnumFORMATETCWin {
 public:
  // A new enumerator holding one reference, or null when it cannot be allocated.
  static QVLegacyEnumFORMATETCWin* Create(const std::vector<SFormatEtc>& formats);

  uint32_t AddRef();
  uint32_t Release();

  // Copies up to `count` records from the position on and advances; `fetched` (may be
  // null) receives how many. kResultOk when at least one was handed out.
  QVResult Next(uint32_t count, SFormatEtc* records, uint32_t* fetched);
  QVResult Skip(uint32_t count);
  QVResult Reset();
  // A new enumerator with the same records and position, one reference held by `out`.
  QVResult Clone(QVLegacyEnumFORMATETCWin** out) const;

 private:
  explicit QVLegacyEnumFORMATETCWin(const std::vector<SFormatEtc>& formats) : m_formats(formats) {}
  ~QVLegacyEnumFORMATETCWin() = default;

  std::vector<SFormatEtc> m_formats;
  uint32_t m_position = 0;
  std::atomic<uint32_t> m_references{1};
};

}  // namespace Quivane::Legacy
