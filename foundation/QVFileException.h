#pragma once

#include "foundation/QVException.h"

namespace Quivane {

class QVString;

// Failure of a file-system operation. It carries no more than its base: its type lets
// callers catch file failures apart from other failures. The path concerned is accepted
// at the raise site but not kept.
class QVFileException : public QVException {
 public:
  QVFileException(const SErrorRecord& record, const QVString& path);
  ~QVFileException() override;
};

// Raises a QVFileException carrying only a code, as every raise site of the framework does.
[[noreturn]] void ThrowQVFileException(int16_t code, const QVString& path);

}  // namespace Quivane
