#pragma once

#include <cstdint>

namespace Quivane {

class QVResourceRecord;

// A numeric item of a control's layout record: a 32-bit integer, or the same number written
// as an identifier field, as resource ids usually are.
uint32_t ReadLayoutNumber(QVResourceRecord& record, int32_t position);

}  // namespace Quivane
