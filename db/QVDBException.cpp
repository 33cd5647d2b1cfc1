#include "db/QVDBException.h"

namespace Quivane {

QVDBException::QVDBException() : QVException(SErrorRecord{0}) {}

}  // namespace Quivane
