#pragma once

#include <cstdint>

#include "appcore/SRect.h"

namespace Quivane {
class QVVOffscreen;
}

namespace Quivane::Legacy {

// The framework cursor numbers the system has shapes for: arrow, text beam, cross, wait,
// forbidden, the four sizing arrows and the four-way arrow.
constexpr int32_t kSystemCursorNumbers[] = {1, 2, 9, 10, 11, 16, 17, 18, 19, 20};

// A cursor of the back end: a shared shape of the system by framework cursor number, or
// one made here from an area of an offscreen.
struct QVNativeCursor {
  int32_t owned = 0;    // 1 when the handle was made here and is destroyed with the record
  uint64_t handle = 0;  // 0 when the system refused the cursor

  // Null for a number without a system shape or without a back end.
  static QVNativeCursor* CreateSystem(int32_t number);
  // The area is narrowed around its centre to the system's cursor size; the hot spot is in
  // offscreen coordinates. Pixels with alpha 0 stay transparent.
  static QVNativeCursor* CreateFromOffscreen(QVVOffscreen& offscreen, const SRect& area, int32_t hotX,
                                             int32_t hotY);
  static uint64_t GetHandle(const QVNativeCursor* cursor);
  static void Delete(QVNativeCursor* cursor);
};

}  // namespace Quivane::Legacy
