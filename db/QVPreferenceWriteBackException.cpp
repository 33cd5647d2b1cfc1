#include "db/QVPreferenceWriteBackException.h"

#include <utility>

namespace Quivane {

namespace {

int16_t FirstCode(const std::vector<SPreferenceWriteBackFailure>& failures) {
  return failures.empty() ? int16_t{0} : failures.front().code;
}

}  // namespace

QVPreferenceWriteBackException::QVPreferenceWriteBackException(
    std::vector<SPreferenceWriteBackFailure> failures)
    : QVException(SErrorRecord{FirstCode(failures)}), m_failures(std::move(failures)) {}

QVPreferenceWriteBackException::~QVPreferenceWriteBackException() = default;

}  // namespace Quivane
