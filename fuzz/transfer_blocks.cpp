// Reads the input as every block other programs hand over through the clipboard and drops:
// UTF-16 and system-code-page text, a file-drop list, a private transfer record, a
// text/uri-list and a PNG image. Text and file lists may refuse with QVException code 1
// only; the other readers never fail. A private record never yields more bytes than follow
// its header, and a decoded image stays within the size limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "foundation/QVData.h"
#include "foundation/QVException.h"
#include "foundation/QVIdentifierRegistry.h"
#include "platform/api/SNativeFormData.h"
#include "platform/posix/PngCodec.h"
#include "platform/posix/TransferFormatTable.h"
#include "platform/posix/TransferTargets.h"

using namespace Quivane;

namespace {

constexpr int32_t kPrivateKind = 4242;

void Expect(bool holds) {
  if (!holds) std::abort();
}

void Setup() {
  static bool done = false;
  if (done) return;
  QVIdentifierRegistry::Create();
  TransferFormatTable::InitTransferFormats();
  TransferFormatTable::RegisterTransferFormat(kPrivateKind, QVString(u"FuzzData"));
  done = true;
}

template <class F>
void RefusesOnlyWithCodeOne(F read) {
  try {
    read();
  } catch (const QVException& e) {
    Expect(e.GetCode() == 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  Setup();
  auto block = std::make_shared<QVData>(data, static_cast<int32_t>(size));

  for (uint32_t format : {13u, 1u}) {
    auto text = WrapNativeFormData(TransferKindString.GetID(), format, block);
    QVString read;
    RefusesOnlyWithCodeOne([&] { ReadTextFormData(text.get(), read); });
  }
  auto files = WrapNativeFormData(TransferKindFilePaths.GetID(), 15, block);
  std::vector<std::shared_ptr<QVString>> paths;
  RefusesOnlyWithCodeOne([&] { ReadFileListFormData(files.get(), paths); });

  auto record =
      WrapNativeFormData(kPrivateKind, TransferFormatTable::GetClipboardFormatOfKind(kPrivateKind), block);
  QVData bytes;
  ReadPrivateFormData(record.get(), bytes);
  Expect(bytes.GetSize() == 0 || bytes.GetSize() <= static_cast<int32_t>(size) - 45);

  QVData list;
  if (TransferTargets::FromTargetBytes(15, *block, list)) {
    auto made = WrapNativeFormData(TransferKindFilePaths.GetID(), 15, std::make_shared<QVData>(list));
    ReadFileListFormData(made.get(), paths);  // a list made here always reads back
  }

  std::vector<uint8_t> rgba;
  int32_t width = 0, height = 0;
  if (PngCodec::DecodeRgba(*block, rgba, width, height))
    Expect(static_cast<uint64_t>(width) * height <= PngCodec::kLargestPixelCount &&
           rgba.size() == static_cast<size_t>(width) * height * 4);
  return 0;
}
