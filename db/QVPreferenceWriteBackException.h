#pragma once

#include <cstdint>
#include <vector>

#include "foundation/QVException.h"
#include "foundation/QVString.h"

namespace Quivane {

// One preference file that could not be written back, with the code of its failure.
struct SPreferenceWriteBackFailure {
  QVString path;
  int16_t code = 0;
};

// Raised once after every preference file was tried, so that one bad file neither hides
// the others' failures nor stops their write-back. Its own code is the first failure's.
class QVPreferenceWriteBackException : public QVException {
 public:
  explicit QVPreferenceWriteBackException(std::vector<SPreferenceWriteBackFailure> failures);
  ~QVPreferenceWriteBackException() override;

  const std::vector<SPreferenceWriteBackFailure>& GetFailures() const { return m_failures; }

 private:
  std::vector<SPreferenceWriteBackFailure> m_failures;
};

}  // namespace Quivane
