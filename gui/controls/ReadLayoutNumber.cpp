#include "gui/controls/ReadLayoutNumber.h"

#include "appcore/records/QVResourceRecord.h"

namespace Quivane {

namespace {

constexpr uint16_t kIdFieldType = 7;

}  // namespace

uint32_t ReadLayoutNumber(QVResourceRecord& record, int32_t position) {
  if (record.GetFieldType(position) == kIdFieldType) return record.ReadID(position);
  return static_cast<uint32_t>(record.ReadInt32(position));
}

}  // namespace Quivane
