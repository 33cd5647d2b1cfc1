// Any byte string read as a stored dictionary gives a dictionary or QVException code 1.
// A dictionary that was read is written back and read again: the writer must produce a
// form the reader accepts. The UTF-8 decoder takes encoded surrogates, which the encoder
// refuses, so writing such a text back may fail, but only with code 1.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "foundation/QVData.h"
#include "foundation/QVDataStream.h"
#include "foundation/QVDictionary.h"
#include "foundation/QVException.h"
#include "foundation/QVExportStream.h"
#include "foundation/QVImportStream.h"

using namespace Quivane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > INT32_MAX) return 0;
  auto source = std::make_shared<QVDataStream>();
  QVData bytes(data, static_cast<int32_t>(size));
  source->SwapData(bytes);
  QVDictionary dictionary;
  try {
    QVImportStream in(source);
    dictionary.Read(in);
  } catch (const QVException& e) {
    if (e.GetCode() != 1) std::abort();
    return 0;
  }
  auto target = std::make_shared<QVDataStream>();
  try {
    QVExportStream out(target);
    dictionary.Write(out);
    out.Flush();
  } catch (const QVException& e) {
    if (e.GetCode() != 1) std::abort();
    return 0;
  }
  QVImportStream again(target);
  QVDictionary reread;
  reread.Read(again);  // anything thrown here is a writer bug and ends the run
  return 0;
}
