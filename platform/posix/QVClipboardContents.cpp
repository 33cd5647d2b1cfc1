#include "platform/posix/QVClipboardContents.h"

#include "platform/posix/QVNativeApplication.h"
#include "platform/posix/TransferFormatTable.h"

namespace Quivane {

namespace {

void AskApplication(int32_t kind, int32_t notice) {
  std::vector<std::shared_ptr<void>> objects;
  Legacy::QVNativeApplication::NotifyClipboard(Legacy::QVNativeApplication::Get(), notice, kind, objects);
}

}  // namespace

void QVClipboardContents::Set(std::vector<NativeFormDataPtr> items,
                              const std::vector<int32_t>& promisedKinds) {
  m_entries.clear();
  for (NativeFormDataPtr& item : items) {
    const auto format = static_cast<uint16_t>(item ? item->format : 0);
    if (format == 0 || !item->handle || Find(format)) continue;
    m_entries.push_back(SEntry{item->kind, format, DetachNativeHandle(item.get())});
  }
  for (int32_t kind : promisedKinds) {
    std::vector<uint16_t> formats;
    TransferFormatTable::GetClipboardFormatsOfKind(kind, formats);
    for (uint16_t format : formats)
      if (!Find(format)) m_entries.push_back(SEntry{kind, format, nullptr});
  }
}

void QVClipboardContents::GetFormats(std::vector<uint16_t>& formats) const {
  formats.clear();
  for (const SEntry& entry : m_entries) formats.push_back(entry.format);
}

QVClipboardContents::SEntry* QVClipboardContents::Find(uint16_t format) {
  for (SEntry& entry : m_entries)
    if (entry.format == format) return &entry;
  return nullptr;
}

void QVClipboardContents::Render(const SNativeFormData& item) {
  SEntry* entry = Find(static_cast<uint16_t>(item.format));
  if (!entry || entry->block || !item.handle) return;
  entry->block = item.handle;
  if (item.kind != TransferKindString.GetID()) return;
  // The other text format of a promised text is made from this one.
  const uint16_t other = entry->format == kClipboardUnicodeText ? kClipboardText : kClipboardUnicodeText;
  SEntry* second = Find(other);
  if (!second || second->block) return;
  QVString text;
  ReadTextFormData(&item, text);
  second->block = MakeTextFormData(text, other)->handle;
}

std::shared_ptr<const QVData> QVClipboardContents::GetBlock(uint16_t format) {
  SEntry* entry = Find(format);
  if (!entry) return nullptr;
  if (!entry->block) {
    AskApplication(entry->kind, 3);
    // The application may have replaced the contents while rendering.
    entry = Find(format);
  }
  return entry ? entry->block : nullptr;
}

void QVClipboardContents::RenderAll() {
  for (const SEntry& entry : m_entries)
    if (!entry.block) return AskApplication(0, 4);
}

}  // namespace Quivane
