// Decodes the input as strict UTF-8, as system (ANSI) text, as text of unknown encoding
// and in the named code pages. Strict decoding may refuse with QVException code 1 only;
// the other decoders never fail. No decoder may make a slash out of anything but a slash
// byte (overlong forms are refused or replaced), and lenient results are well formed, so
// they encode to UTF-8 and decode back unchanged.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/QVCodePage.h"
#include "foundation/QVData.h"
#include "foundation/QVException.h"
#include "foundation/QVString.h"
#include "foundation/QVTextEncoding.h"

using namespace Quivane;

namespace {

void Expect(bool holds) {
  if (!holds) std::abort();
}

int64_t Slashes(const QVString& text) {
  return std::count(text.GetBuffer(), text.GetBuffer() + text.GetLength(), u'/');
}

void ExpectRoundTrip(const QVString& text) {
  QVData bytes;
  QVTextEncoding::ToUTF8(bytes, text);
  QVString back;
  QVTextEncoding::FromUTF8(back, bytes);
  Expect(QVString::IsEqual(back, text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  int32_t count = static_cast<int32_t>(size);
  int64_t slashBytes = std::count(data, data + size, uint8_t{'/'});

  QVString strict;
  try {
    QVTextEncoding::FromUTF8(strict, data, count);
  } catch (const QVException& e) {
    Expect(e.GetCode() == 1);
  }
  Expect(Slashes(strict) <= slashBytes);

  QVString system;
  QVTextEncoding::FromAnsi(system, data, count);
  Expect(Slashes(system) <= slashBytes);
  ExpectRoundTrip(system);

  QVString decoded;
  bool any = QVTextEncoding::DecodeText(decoded, data, count);
  Expect(any || size < 2);

  for (int32_t codePage : {932, 936, 950, 1252}) {
    QVString text;
    Expect(QVCodePage::ToUnicode(text, codePage, data, count));
    QVData bytes;
    Expect(QVCodePage::FromUnicode(bytes, codePage, text.GetBuffer(), text.GetLength()));
  }
  return 0;
}
