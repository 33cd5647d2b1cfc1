#include "db/QVDBException.h"

namespace Quivane {

QVDBException::QVDBException() : QVException(SErrorRecord{0}) {}

QVDBException::QVDBException(const char* reason) : QVException(SErrorRecord{0}), m_reason(reason) {}

const char* QVDBException::what() const noexcept {
  return *m_reason != '\0' ? m_reason : QVException::what();
}

}  // namespace Quivane
