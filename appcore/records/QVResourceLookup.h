#pragma once

#include <cstdint>

#include "foundation/QVString.h"

namespace Quivane {

// What object builders fetch from the resource file a record came from: its localised
// strings and the command ids its command references stand for. The resource class
// implements it; builders receive it shared, beside the record.
class QVResourceLookup {
 public:
  virtual ~QVResourceLookup() = default;

  // The string under a resource id (group x 65536 + item); QVException 2 when the file
  // lacks it.
  virtual void GetString(QVString& out, uint32_t resourceId) = 0;
  // The named command identifier a reference (1-based position in the file's command
  // table) stands for; 0 for reference 0 or one beyond the table.
  virtual uint32_t GetCommandID(uint32_t reference) = 0;
};

}  // namespace Quivane
