// Any byte string read as one stored dictionary value gives a value or QVException code 1.
// A value that was read is written back, so the writer sees every kind the reader makes;
// only a text holding an encoded surrogate may refuse to be written, with code 1.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "foundation/QVData.h"
#include "foundation/QVDataStream.h"
#include "foundation/QVDictionaryValue.h"
#include "foundation/QVException.h"
#include "foundation/QVExportStream.h"
#include "foundation/QVImportStream.h"

using namespace Quivane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > INT32_MAX) return 0;
  auto source = std::make_shared<QVDataStream>();
  QVData bytes(data, static_cast<int32_t>(size));
  source->SwapData(bytes);
  QVDictionaryValue value;
  try {
    QVImportStream in(source);
    value.Read(in);
  } catch (const QVException& e) {
    if (e.GetCode() != 1) std::abort();
    return 0;
  }
  try {
    auto target = std::make_shared<QVDataStream>();
    QVExportStream out(target);
    value.Write(out);
    out.Flush();
  } catch (const QVException& e) {
    if (e.GetCode() != 1) std::abort();
  }
  return 0;
}
