#include "platform/x11/X11DropOffer.h"

#include <algorithm>
#include <memory>

#include "platform/api/SNativeFormData.h"
#include "platform/posix/TransferFormatTable.h"
#include "platform/posix/TransferTargets.h"

namespace Quivane::Legacy {

X11DropOffer::X11DropOffer(std::vector<std::string> targets, Reader read)
    : m_targets(std::move(targets)), m_read(std::move(read)) {
  for (const std::string& target : m_targets)
    if (const uint16_t format = TransferTargets::GetFormatOfTarget(target)) m_formats.push_back(format);
}

bool X11DropOffer::Offers(uint16_t format) const {
  return std::find(m_formats.begin(), m_formats.end(), format) != m_formats.end();
}

bool X11DropOffer::HasKind(int32_t kind) {
  std::vector<uint16_t> formats;
  TransferFormatTable::GetClipboardFormatsOfKind(kind, formats);
  return std::any_of(formats.begin(), formats.end(), [&](uint16_t format) { return Offers(format); });
}

void X11DropOffer::GetKinds(std::vector<int32_t>& kinds) {
  kinds.clear();
  for (uint16_t format : m_formats) {
    const int32_t kind = TransferFormatTable::GetKindOfClipboardFormat(format);
    if (kind != 0 && std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
  }
}

bool X11DropOffer::ReadBlock(uint16_t format, QVData& block) {
  QVData bytes;
  return Offers(format) && m_read(TransferTargets::GetTargetName(format), bytes) &&
         TransferTargets::FromTargetBytes(format, bytes, block);
}

void X11DropOffer::ReadFilePaths(std::vector<QVString>& paths) {
  auto block = std::make_shared<QVData>();
  if (!ReadBlock(kClipboardFileDrop, *block)) return;
  ReadFileDropPaths(std::move(block), paths);
}

void X11DropOffer::ReadPrivateData(std::vector<uint8_t>& bytes, int32_t kind) {
  if (!TransferFormatTable::IsPrivateTransferKind(kind)) return;
  const uint16_t format = TransferFormatTable::GetClipboardFormatOfKind(kind);
  auto block = std::make_shared<QVData>();
  if (!ReadBlock(format, *block)) return;
  auto item = WrapNativeFormData(kind, format, block);
  QVData data;
  ReadPrivateFormData(item.get(), data);
  bytes.assign(data.GetBuffer(), data.GetBuffer() + data.GetSize());
}

}  // namespace Quivane::Legacy
