#pragma once

#include <cstdint>

namespace Quivane::Legacy {

// A pen-input back end; exactly one is live at a time. Everything runs on the
// user-interface thread.
class QVLegacyDigitizerContextWin {
 public:
  virtual ~QVLegacyDigitizerContextWin() = default;
  // 1 when the contexts were opened, 0 when already open or when no pen service exists.
  virtual int32_t Open() = 0;
  virtual int32_t Close() = 0;
  // 1 when reopened; 0 when not open.
  virtual int32_t Reopen() = 0;
  virtual int32_t SetActive(int32_t active) = 0;

 protected:
  int32_t m_open = 0;
};

}  // namespace Quivane::Legacy
