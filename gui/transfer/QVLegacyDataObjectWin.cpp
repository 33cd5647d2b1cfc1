#include "gui/transfer/QVLegacyDataObjectWin.h"

#include <algorithm>

#include "foundation/QVException.h"
#include "foundation/services/QVLegacyEnumFORMATETCWin.h"
#include "gui/transfer/QVFixedFormData.h"
#include "gui/transfer/QVFreeFormData.h"
#include "platform/posix/BitmapFormData.h"
#include "platform/posix/TransferFormatTable.h"

namespace Quivane::Legacy {

namespace {

constexpr uint32_t kDirectionGet = 1;

SFormatEtc FormatOf(uint16_t format) {
  SFormatEtc record;
  record.format = format;
  record.aspect = kAspectContent;
  record.index = -1;
  record.medium = format == kClipboardBitmap ? kMediumBitImage : (format != 0 ? kMediumBitMemory : 0);
  return record;
}

}  // namespace

void QVLegacyDataObjectWin::Initialize(std::vector<Item> items, std::vector<int32_t> promisedKinds,
                                       Provider provider) {
  m_items = std::move(items);
  m_promised = std::move(promisedKinds);
  m_provider = std::move(provider);
  m_uninitialised = 0;
}

void QVLegacyDataObjectWin::AddEntries(const Item& item, int32_t kind) {
  std::vector<uint16_t> formats;
  TransferFormatTable::GetClipboardFormatsOfKind(kind, formats);
  // A kind without a clipboard format stays inside the program.
  if (formats.empty()) formats.push_back(0);
  for (uint16_t format : formats)
    m_entries.push_back(SEntry{FormatOf(format), nullptr, item, item ? 0 : kind});
}

void QVLegacyDataObjectWin::RebuildEntries() {
  if (m_uninitialised) return;
  m_entries.clear();
  m_entries.reserve(m_items.size() + m_promised.size());
  for (const Item& item : m_items)
    if (item) AddEntries(item, item->GetKind());
  for (int32_t kind : m_promised) AddEntries(nullptr, kind);
}

QVLegacyDataObjectWin::SEntry* QVLegacyDataObjectWin::FindEntry(const SFormatEtc& format) {
  for (SEntry& entry : m_entries)
    if (entry.format.format != 0 && entry.format.format == format.format &&
        (entry.format.medium & format.medium))
      return &entry;
  return nullptr;
}

QVLegacyDataObjectWin::Item QVLegacyDataObjectWin::Fulfil(int32_t kind) {
  Item made = m_provider ? m_provider(static_cast<uint32_t>(kind)) : nullptr;
  if (!made) return nullptr;
  for (SEntry& entry : m_entries)
    if (entry.promisedKind == kind) {
      entry.item = made;
      entry.promisedKind = 0;
    }
  return made;
}

int32_t QVLegacyDataObjectWin::HasKind(int32_t kind) {
  RebuildEntries();
  for (const SEntry& entry : m_entries)
    if ((entry.item && entry.item->GetKind() == kind) || entry.promisedKind == kind) return 1;
  return 0;
}

void QVLegacyDataObjectWin::GetKinds(std::vector<int32_t>& kinds) {
  RebuildEntries();
  kinds.clear();
  for (const SEntry& entry : m_entries) {
    const int32_t kind = entry.item ? entry.item->GetKind() : entry.promisedKind;
    if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
  }
}

QVLegacyDataObjectWin::Item QVLegacyDataObjectWin::GetItem(int32_t kind) {
  RebuildEntries();
  for (const SEntry& entry : m_entries) {
    if (entry.item && entry.item->GetKind() == kind) return entry.item;
    if (entry.promisedKind == kind)
      if (Item made = Fulfil(kind)) return made;
  }
  return nullptr;
}

QVResult QVLegacyDataObjectWin::QueryGetData(const SFormatEtc* format) {
  if (!format) return kResultInvalidArgument;
  RebuildEntries();
  if (!(format->aspect & kAspectContent)) return kResultBadAspect;
  return FindEntry(*format) ? kResultOk : kResultBadFormat;
}

std::shared_ptr<const QVData> QVLegacyDataObjectWin::Render(const SEntry& entry) const {
  const Item& item = entry.item;
  const uint16_t format = entry.format.format;
  if (TransferFormatTable::GetClipboardFormatOfKind(item->GetKind()) == format) {
    const auto fixed = item->ToFixedFormData();
    return fixed ? fixed->GetItem()->handle : nullptr;
  }
  // Other formats of a kind: the text in the system code page, for one.
  QVString text;
  if (item->GetString(text)) return MakeTextFormData(text, format)->handle;
  std::shared_ptr<QVVOffscreen> image;
  QVFixedFormDataImageInfo info;
  if (item->GetImage(image, info))
    if (auto made = MakeBitmapFormData(*image, format)) return made->handle;
  return nullptr;
}

QVResult QVLegacyDataObjectWin::GetData(const SFormatEtc* format, SNativeFormData* medium) {
  if (!format || !medium) return kResultInvalidArgument;
  RebuildEntries();
  if (!(format->aspect & kAspectContent)) return kResultBadAspect;
  SEntry* entry = FindEntry(*format);
  if (!entry) return kResultBadFormat;
  if (!entry->block) {
    if (entry->promisedKind != 0) Fulfil(entry->promisedKind);
    try {
      if (entry->item) entry->block = Render(*entry);
    } catch (const QVException&) {
      entry->block = nullptr;
    }
  }
  if (!entry->block) return kResultBadFormat;
  // The caller gets its own copy; one that cannot be made refuses the request rather than
  // answering with nothing.
  try {
    *medium = SNativeFormData{entry->item ? entry->item->GetKind() : 0, entry->format.format,
                              std::make_shared<const QVData>(*entry->block),
                              entry->format.format == kClipboardBitmap ? kMediumImage : kMediumMemory, 1};
  } catch (const std::bad_alloc&) {
    return kResultOutOfMemory;
  }
  return kResultOk;
}

QVResult QVLegacyDataObjectWin::EnumFormatEtc(uint32_t direction, QVLegacyEnumFORMATETCWin** out) {
  if (direction != kDirectionGet) return kResultNotImplemented;
  if (!out) return kResultPointer;
  RebuildEntries();
  std::vector<SFormatEtc> formats;
  for (const SEntry& entry : m_entries)
    if (entry.format.format != 0) formats.push_back(entry.format);
  *out = QVLegacyEnumFORMATETCWin::Create(formats);
  return *out ? kResultOk : kResultOutOfMemory;
}

bool QVLegacyDataObjectWin::HasFormat(int32_t formatId) const {
  return const_cast<QVLegacyDataObjectWin*>(this)->HasKind(formatId) != 0;
}

void QVLegacyDataObjectWin::GetFormats(std::vector<int32_t>& out) const {
  const_cast<QVLegacyDataObjectWin*>(this)->GetKinds(out);
}

void QVLegacyDataObjectWin::GetData(int32_t formatId, QVData& out) const {
  out.Empty();
  const Item item = GetPayload(formatId);
  if (!item || item->GetData(out)) return;
  try {
    if (const auto fixed = item->ToFixedFormData()) out = *fixed->GetItem()->handle;
  } catch (const QVException&) {
    out.Empty();
  }
}

void QVLegacyDataObjectWin::GetFileList(std::vector<QVString>& out) const {
  out.clear();
  QVFreeFormData::FilePathList paths;
  const Item item = GetPayload(TransferKindFilePaths.GetID());
  if (!item || !item->GetFilePaths(paths)) return;
  for (const auto& path : paths)
    if (path) out.push_back(*path);
}

std::shared_ptr<QVFreeFormData> QVLegacyDataObjectWin::GetPayload(int32_t formatId) const {
  return const_cast<QVLegacyDataObjectWin*>(this)->GetItem(formatId);
}

}  // namespace Quivane::Legacy
