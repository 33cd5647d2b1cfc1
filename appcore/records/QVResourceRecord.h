#pragma once

#include <cstdint>
#include <memory>

#include "appcore/SRect.h"
#include "foundation/QVString.h"

namespace Quivane {

// What object builders (shortcut tables, module information, view and window layouts)
// read of one structured record of a resource file. Fields are addressed by position,
// from 1; a field that is missing, of another type or reaching past its record reads as
// its type's default, without an error. The resource file reader implements it.
class QVResourceRecord {
 public:
  virtual ~QVResourceRecord() = default;

  // Exact and case-sensitive.
  virtual bool IsTypeName(const QVString& name) const = 0;
  // The type code of the field table's entry at the position; 0 for a position outside
  // the table.
  virtual uint16_t GetFieldType(int32_t position) const = 0;
  // A signed integer field (type 6), else 0.
  virtual int32_t ReadInt32(int32_t position) = 0;
  // An identifier field (type 7: a resource id or a command reference), else 0.
  virtual uint32_t ReadID(int32_t position) = 0;
  // A 16-bit field (type 13: a UTF-16 code unit or a small count), else 0.
  virtual uint16_t ReadUInt16(int32_t position) = 0;
  // A rectangle field (type 16: left, top, right, bottom), else all zeros.
  virtual void ReadRect(int32_t position, SRect& out) = 0;
  // A text field (type 20); the output is emptied when the field is not present.
  virtual void ReadText(int32_t position, QVString& out) = 0;
  // The record nested in a field (type 1); an empty record (no type name, no fields)
  // when the field is not present.
  virtual std::unique_ptr<QVResourceRecord> OpenRecord(int32_t position) = 0;
};

}  // namespace Quivane
