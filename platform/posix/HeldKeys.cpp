#include "platform/posix/HeldKeys.h"

namespace Quivane::Legacy {

namespace {

enum EHeldKey { kShift, kAlt, kCtrl, kSpace, kNone };

bool g_held[kNone] = {};
SCursorRefresher g_refresher = nullptr;

EHeldKey HeldKeyOf(int32_t keyCode) {
  switch (keyCode) {
    case 101:
    case 102:
      return kShift;
    case 103:
    case 104:
      return kAlt;
    case 105:
    case 106:
      return kCtrl;
    case 95:
      return kSpace;
    default:
      return kNone;
  }
}

}  // namespace

void SetHeldKeyState(int32_t keyCode, bool down) {
  const EHeldKey key = HeldKeyOf(keyCode);
  // A repeated press or a second release changes nothing and asks for no cursor.
  if (key == kNone || g_held[key] == down) return;
  g_held[key] = down;
  NudgeMouse();
}

bool IsHeldKey(int32_t keyCode) {
  const EHeldKey key = HeldKeyOf(keyCode);
  return key != kNone && g_held[key];
}

void SetCursorRefresher(SCursorRefresher refresher) { g_refresher = refresher; }

void NudgeMouse() {
  if (g_refresher != nullptr) g_refresher();
}

}  // namespace Quivane::Legacy
