#pragma once

#include <cstdint>

#include "foundation/QVString.h"

namespace Quivane {

// Numbers for named clipboard formats, as the window system hands them out: the same
// name (letter case ignored) always gets the same number within the session, from 0xC000
// up. The X11 back end carries the names themselves as selection targets, so numbers
// never leave the process.
class ClipboardFormatNames {
 public:
  static constexpr uint16_t kFirstFormat = 0xC000;

  // 0 for an empty name or when every number is taken.
  static uint16_t Register(const QVString& name);
  // The number already handed out for a name; 0 when there is none. Names other programs
  // offer are looked up, never registered, so they cannot use up the numbers.
  static uint16_t Find(const QVString& name);
  // False for a number that was never handed out.
  static bool GetName(uint16_t format, QVString& name);
};

}  // namespace Quivane
