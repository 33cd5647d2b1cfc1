#include "foundation/QVFileException.h"

namespace Quivane {

QVFileException::QVFileException(const SErrorRecord& record, const QVString& /*path*/)
    : QVException(record) {}

QVFileException::~QVFileException() = default;

void ThrowQVFileException(int16_t code, const QVString& path) {
  throw QVFileException(SErrorRecord{code}, path);
}

}  // namespace Quivane
