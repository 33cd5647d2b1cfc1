#pragma once

#include <cstdint>
#include <functional>

#include "platform/api/SNativeKeyRecord.h"

namespace Quivane::Legacy {

// The Alt menu key: pressing and releasing Alt alone opens keyboard navigation of the main
// menu. Armed means Alt went down alone and nothing has cancelled it; Alt held is the last
// Alt state reported. Each change is reported as a menu-key record.
class QVMenuKeyState {
 public:
  using Sender = std::function<void(const SNativeMenuKeyRecord&)>;
  // Whether a menu is being tracked; the window layer installs the answer (none: no menu).
  using SMenuTrackingProbe = bool (*)();
  static void SetMenuTrackingProbe(SMenuTrackingProbe probe);

  // What the key record changes once the key callback has seen it.
  struct SPending {
    int32_t newAltHeld = 0;
    bool release = false;
  };

  // Before the key callback. Ctrl or a mouse button held, or a repeated press, keep Alt
  // from arming the menu key.
  SPending BeforeKey(const SNativeKeyRecord& record, bool ctrlHeld, bool buttonHeld, const Sender& send);
  // After the key callback, which may have cleared armed meanwhile.
  void AfterKey(const SPending& pending, const Sender& send);

  void ClearArmed() { m_armed = 0; }
  int32_t IsArmed() const { return m_armed; }
  int32_t IsAltHeld() const { return m_altHeld; }

 private:
  int32_t m_armed = 0;
  int32_t m_altHeld = 0;
};

}  // namespace Quivane::Legacy
