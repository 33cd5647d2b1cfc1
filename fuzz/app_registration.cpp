// Parses the input as the registration file of an installed program. Malformed input may
// only be refused with QVException code 1, which leaves no pairs behind. Accepted input
// reads the same with a byte-order mark in front of it, and its sort position is always
// available.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "db/interprocess/QVApplicationRegistration.h"
#include "foundation/QVException.h"

using namespace Quivane;

namespace {

void Expect(bool holds) {
  if (!holds) std::abort();
}

// The pair count after parsing, or -1 when the bytes were refused.
int64_t ParsedPairs(QVApplicationRegistration& registration, const uint8_t* data, size_t size) {
  try {
    registration.Parse(data, size);
  } catch (const QVException& e) {
    Expect(e.GetCode() == 1);
    Expect(registration.GetPairCount() == 0);
    return -1;
  }
  return static_cast<int64_t>(registration.GetPairCount());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > QVApplicationRegistration::kMaxFileBytes - 3) return 0;
  QVApplicationRegistration registration;
  int64_t pairs = ParsedPairs(registration, data, size);
  if (pairs < 0) return 0;
  registration.GetSortPosition();

  // Only one leading byte-order mark is skipped: a second one is text of the first line.
  if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) return 0;
  std::vector<uint8_t> marked = {0xEF, 0xBB, 0xBF};
  marked.insert(marked.end(), data, data + size);
  QVApplicationRegistration withMark;
  Expect(ParsedPairs(withMark, marked.data(), marked.size()) == pairs);
  return 0;
}
