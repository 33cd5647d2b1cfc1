#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "appcore/resources/QVPiece.h"
#include "foundation/QVString.h"

namespace Quivane {

class QVResourceLookup;
class QVResourceRecord;

// Items 2 to 5 that the layout records of push buttons and check boxes share: the command
// (a command reference of the file), the caption's string id, a piece of the same resource
// and a command reference whose standard piece replaces it. Absent items leave their
// fields empty.
struct SButtonLayout {
  uint32_t command = 0;
  std::optional<QVString> text;
  std::optional<QVPiece> piece;

  static SButtonLayout Read(QVResourceRecord& record, const std::shared_ptr<QVResourceLookup>& resources);
};

}  // namespace Quivane
