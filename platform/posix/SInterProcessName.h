#pragma once

#include <cstdint>

#include "foundation/QVData.h"
#include "foundation/QVString.h"

namespace Quivane {

// The process-wide naming record of inter-process objects: the own name, the user key,
// and joined = UTF-8 of first + "-" + second followed by one zero byte, the name under
// which this process is reached.
struct SInterProcessName {
  QVString first;
  QVString second;
  QVData joined;
  uint64_t reserved[3] = {0, 0, 0};
};

// Creates the record once; a later call keeps the first texts.
void CreateInterProcessName(const QVString& first, const QVString& second);
void DestroyInterProcessName();
// Throws QVException 1 when the record does not exist.
void RequireInterProcessName();
// A copy of the record; throws QVException 1 when it does not exist.
SInterProcessName GetInterProcessName();

}  // namespace Quivane
