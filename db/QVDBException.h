#pragma once

#include "foundation/QVException.h"

namespace Quivane {

// The one failure of the database layer. It always carries code 0: callers of the
// database layer only ever distinguish "failed" from "done".
class QVDBException : public QVException {
 public:
  QVDBException();
};

}  // namespace Quivane
