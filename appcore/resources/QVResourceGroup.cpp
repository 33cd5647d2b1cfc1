#include "appcore/resources/QVResourceGroup.h"

#include <utility>

#include "appcore/moduleinfo/QVModuleInfo.h"
#include "appcore/resources/QVImportResourceStream.h"
#include "foundation/QVException.h"
#include "foundation/QVImportStream.h"

namespace Quivane {

namespace {

// Every record of the kind's table whose type name matches, in table order, the first of a
// repeated index counting. Nothing is kept unless every record reads.
template <typename Entry>
void ReadImageRecords(QVImportStream& stream, const QVResourceIDTable& table, const char* typeName,
                      QVResourceImageRecord (*read)(QVImportResourceStream&),
                      std::map<uint32_t, Entry>& out) {
  const QVString name(typeName);
  std::map<uint32_t, Entry> entries;
  table.ForEachInTableOrder([&](uint32_t index, const SResourceLocation& location) {
    if (location.offset < 0) ThrowQVException(1);
    stream.SetPosition(location.offset);
    QVImportResourceStream record(stream);
    if (record.IsTypeName(name)) entries.emplace(index, Entry{read(record), nullptr});
  });
  out.swap(entries);
}

template <typename Entry>
Entry& FindEntry(std::map<uint32_t, Entry>& entries, uint32_t index) {
  auto found = entries.find(index);
  if (found == entries.end()) ThrowQVException(2);
  return found->second;
}

}  // namespace

QVResourceGroup::QVResourceGroup(const SResourceLocation& location) : m_location(location) {}

QVResourceGroup::~QVResourceGroup() = default;

bool QVResourceGroup::IsKeptKind(uint32_t kind) {
  return kind == kKindImage || kind == kKindMenu || kind == kKindViewLayout || kind == kKindWindowLayout ||
         kind == kKindShortcutTable;
}

std::shared_ptr<QVResourceIDTable> QVResourceGroup::GetItemTable(QVImportStream& stream, uint32_t kind) {
  if (auto kept = m_itemTables.find(kind); kept != m_itemTables.end()) return kept->second;
  if (!m_kindTable) {
    if (m_location.offset < 0) ThrowQVException(1);
    stream.SetPosition(m_location.offset);
    m_kindTable = std::make_shared<QVResourceIDTable>(stream);
  }
  SResourceLocation items;
  m_kindTable->GetLocation(items, kind);
  if (items.offset < 0) ThrowQVException(1);
  stream.SetPosition(items.offset);
  auto table = std::make_shared<QVResourceIDTable>(stream);
  if (IsKeptKind(kind)) m_itemTables.emplace(kind, table);
  return table;
}

void QVResourceGroup::GetItemLocation(QVImportStream& stream, uint32_t kind, uint32_t index,
                                      SResourceLocation& out) {
  GetItemTable(stream, kind)->GetLocation(out, index);
}

void QVResourceGroup::GetString(QVImportStream& stream, uint32_t index, QVString& out) {
  if (m_strings.empty()) ReadStrings(stream);
  auto found = m_strings.find(index);
  if (found == m_strings.end()) ThrowQVException(2);
  out = *found->second;
}

// All strings of the group at once: a group's texts are asked for together (a dialog's
// labels), and later requests become map lookups. Nothing is kept unless every string
// reads, so a damaged table fails the same way on every request.
void QVResourceGroup::ReadStrings(QVImportStream& stream) {
  std::shared_ptr<QVResourceIDTable> table = GetItemTable(stream, kKindString);
  std::map<uint32_t, std::shared_ptr<QVString>> strings;
  table->ForEachInTableOrder([&](uint32_t index, const SResourceLocation& location) {
    if (location.offset < 0) ThrowQVException(1);
    stream.SetPosition(location.offset);
    auto text = std::make_shared<QVString>();
    QVImportResourceStream::ReadUTF8(stream, *text);
    strings.emplace(index, std::move(text));
  });
  m_strings.swap(strings);
}

QVResourceGroup::SPieceEntry& QVResourceGroup::GetPieceEntry(QVImportStream& stream, uint32_t index) {
  if (m_pieces.empty()) {
    ReadImageRecords(stream, *GetItemTable(stream, kKindPiece), "QVPiece", &QVResourceImageRecord::ReadPiece,
                     m_pieces);
  }
  return FindEntry(m_pieces, index);
}

QVResourceGroup::SCursorEntry& QVResourceGroup::GetCursorEntry(QVImportStream& stream, uint32_t index) {
  if (m_cursors.empty()) {
    ReadImageRecords(stream, *GetItemTable(stream, kKindCursor), "QVCursor",
                     &QVResourceImageRecord::ReadCursor, m_cursors);
  }
  return FindEntry(m_cursors, index);
}

std::shared_ptr<QVVOffscreen> QVResourceGroup::FindImage(uint32_t index) const {
  auto found = m_images.find(index);
  return found == m_images.end() ? nullptr : found->second;
}

void QVResourceGroup::KeepImage(uint32_t index, const std::shared_ptr<QVVOffscreen>& image) {
  m_images.emplace(index, image);
}

void QVResourceGroup::KeepModuleInfo(std::map<uint32_t, std::shared_ptr<QVModuleInfo>> moduleInfo) {
  m_moduleInfo = std::move(moduleInfo);
}

const QVModuleInfo& QVResourceGroup::GetModuleInfo(uint32_t index) const {
  auto found = m_moduleInfo.find(index);
  if (found == m_moduleInfo.end()) ThrowQVException(2);
  return *found->second;
}

}  // namespace Quivane
