#pragma once

#include <functional>

#include "foundation/QVException.h"
#include "foundation/QVFileException.h"

namespace Quivane::Testing {

// What CodeOf gives for an action that raises nothing; no framework failure carries it.
inline constexpr int kNoException = -1;

// The code of the framework failure `action` raises, kNoException when none;
// `isFileException` tells whether it was the file kind.
inline int CodeOf(const std::function<void()>& action, bool* isFileException = nullptr) {
  try {
    action();
  } catch (const QVFileException& e) {
    if (isFileException) *isFileException = true;
    return e.GetCode();
  } catch (const QVException& e) {
    if (isFileException) *isFileException = false;
    return e.GetCode();
  }
  return kNoException;
}

}  // namespace Quivane::Testing
