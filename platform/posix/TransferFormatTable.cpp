#include "platform/posix/TransferFormatTable.h"

#include <algorithm>
#include <memory>

#include "foundation/QVException.h"
#include "platform/posix/ClipboardFormatNames.h"

namespace Quivane {

QVNamedIdentifier TransferKindString{"", "", 0};
QVNamedIdentifier TransferKindFilePaths{"", "", 0};
QVNamedIdentifier TransferKindImage{"", "", 0};

namespace {

struct SRow {
  int32_t kind;
  uint16_t format;
};

std::unique_ptr<std::vector<SRow>> g_table;

std::vector<SRow>& Table() {
  if (!g_table) ThrowQVException(1);
  return *g_table;
}

const SRow* FirstRowOf(int32_t kind) {
  for (const SRow& row : Table())
    if (row.kind == kind) return &row;
  return nullptr;
}

bool IsOffered(const std::vector<uint16_t>& offered, uint16_t format) {
  return std::find(offered.begin(), offered.end(), format) != offered.end();
}

}  // namespace

void TransferFormatTable::InitTransferFormats() {
  if (g_table) return;
  const int32_t text = TransferKindString.GetID();
  g_table = std::make_unique<std::vector<SRow>>(
      std::vector<SRow>{{text, kClipboardUnicodeText},
                        {text, kClipboardText},
                        {TransferKindFilePaths.GetID(), kClipboardFileDrop},
                        {TransferKindImage.GetID(), kClipboardBitmap}});
}

void TransferFormatTable::ShutdownTransferFormats() { g_table.reset(); }

void TransferFormatTable::RegisterTransferFormat(int32_t kind, const QVString& typeName) {
  std::vector<SRow>& table = Table();
  QVString name(kPrivateNamePrefix);
  name.Append(typeName);
  const uint16_t format = ClipboardFormatNames::Register(name);
  if (format == 0) ThrowQVException(1);
  table.push_back(SRow{kind, format});
}

uint16_t TransferFormatTable::GetClipboardFormatOfKind(int32_t kind) {
  const SRow* row = FirstRowOf(kind);
  return row ? row->format : 0;
}

int32_t TransferFormatTable::GetKindOfClipboardFormat(uint32_t format) {
  for (const SRow& row : Table())
    if (row.format == static_cast<uint16_t>(format)) return row.kind;
  return 0;
}

bool TransferFormatTable::IsPrivateTransferKind(int32_t kind) {
  if (kind == TransferKindString.GetID() || kind == TransferKindFilePaths.GetID() ||
      kind == TransferKindImage.GetID())
    return false;
  return FirstRowOf(kind) != nullptr;
}

void TransferFormatTable::GetClipboardFormatsOfKind(int32_t kind, std::vector<uint16_t>& formats) {
  Table();
  formats.clear();
  if (kind == TransferKindString.GetID()) {
    formats = {kClipboardUnicodeText, kClipboardText};
  } else if (kind == TransferKindImage.GetID()) {
    formats = {kClipboardBitmap};
  } else if (const SRow* row = FirstRowOf(kind); row && row->format != 0) {
    formats = {row->format};
  }
}

uint16_t TransferFormatTable::ChooseClipboardFormat(int32_t kind, const std::vector<uint16_t>& offered) {
  Table();
  if (kind == TransferKindString.GetID()) {
    if (IsOffered(offered, kClipboardUnicodeText)) return kClipboardUnicodeText;
    return IsOffered(offered, kClipboardText) ? kClipboardText : 0;
  }
  if (kind == TransferKindFilePaths.GetID())
    return IsOffered(offered, kClipboardFileDrop) ? kClipboardFileDrop : 0;
  if (kind == TransferKindImage.GetID()) return IsOffered(offered, kClipboardBitmap) ? kClipboardBitmap : 0;
  const SRow* row = FirstRowOf(kind);
  return row && row->format != 0 && IsOffered(offered, row->format) ? row->format : 0;
}

}  // namespace Quivane
