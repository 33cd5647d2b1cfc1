#include "appcore/shortcuts/QVCommandShortcut.h"

#include <algorithm>
#include <cassert>

namespace Quivane {

namespace {

constexpr int32_t kModifierBits = 0x7;
constexpr int32_t kFlagBit = 0x8;

}  // namespace

void QVCommandShortcut::Add(uint32_t commandId, int32_t key, int32_t modifiers, int32_t flag) {
  SEntry entry;
  entry.command.SetID(commandId);
  entry.key = key;
  entry.modifiers = modifiers;
  entry.flag = flag;
  m_entries.push_back(std::move(entry));
}

void QVCommandShortcut::GetEntry(int32_t index, uint32_t& commandId, int32_t& key, int32_t& modifiers,
                                 int32_t& flag) {
  assert(index >= 0 && index < GetCount());
  SEntry& entry = m_entries[static_cast<size_t>(index)];
  commandId = entry.command.GetID();
  key = entry.key;
  modifiers = entry.modifiers;
  flag = entry.flag;
}

void QVCommandShortcut::ClipRange(int32_t start, int32_t length, int32_t& begin, int32_t& end) const {
  // In 64 bits, so a start near the top of the range cannot overflow with its length.
  const int64_t callerEnd = static_cast<int64_t>(start) + length;
  begin = std::max(start, 0);
  end = static_cast<int32_t>(std::clamp<int64_t>(callerEnd, 0, GetCount()));
}

bool QVCommandShortcut::FindCommandIndex(int32_t& index, int32_t start, int32_t length, uint32_t commandId) {
  if (commandId == 0) return false;
  int32_t begin = 0;
  int32_t end = 0;
  ClipRange(start, length, begin, end);
  for (int32_t i = begin; i < end; ++i) {
    if (m_entries[static_cast<size_t>(i)].command.GetID() == commandId) {
      index = i;
      return true;
    }
  }
  return false;
}

bool QVCommandShortcut::FindKeyIndex(int32_t& index, int32_t start, int32_t length, int32_t key,
                                     int32_t modifiers) {
  int32_t begin = 0;
  int32_t end = 0;
  ClipRange(start, length, begin, end);
  for (int32_t i = begin; i < end; ++i) {
    const SEntry& entry = m_entries[static_cast<size_t>(i)];
    if (entry.key == key && entry.modifiers == modifiers) {
      index = i;
      return true;
    }
  }
  return false;
}

bool QVCommandShortcut::FindCommand(uint32_t& commandId, int32_t& flag, int32_t key, int32_t modifiers) {
  int32_t index = 0;
  if (!FindKeyIndex(index, 0, GetCount(), key, modifiers)) return false;
  SEntry& entry = m_entries[static_cast<size_t>(index)];
  // A reference that names no command leaves the key unbound; later entries do not stand in.
  commandId = entry.command.GetID();
  flag = entry.flag;
  return commandId != 0;
}

bool QVCommandShortcut::FindShortcut(int32_t& key, int32_t& modifiers, int32_t& flag, uint32_t commandId) {
  int32_t index = 0;
  if (!FindCommandIndex(index, 0, GetCount(), commandId)) return false;
  const SEntry& entry = m_entries[static_cast<size_t>(index)];
  key = entry.key;
  modifiers = entry.modifiers;
  flag = entry.flag;
  return true;
}

void QVCommandShortcut::LoadFromResource(QVResourceRecord& record,
                                         const std::shared_ptr<QVResourceLookup>& resource) {
  if (!record.IsTypeName(QVString("QVCommandShortcut"))) return;
  const int32_t count = record.ReadInt32(1);
  const std::unique_ptr<QVResourceRecord> list = record.OpenRecord(2);
  // A count beyond the list's own field table ends with the table: a damaged count must not
  // make billions of empty entries.
  for (int32_t i = 1; i <= count && list->GetFieldType(i) != 0; ++i) {
    const std::unique_ptr<QVResourceRecord> item = list->OpenRecord(i);
    SEntry entry;
    entry.command.SetReference(item->ReadID(3), resource);
    entry.key = static_cast<int32_t>(item->ReadID(4));
    const auto flags = static_cast<int32_t>(item->ReadID(5));
    entry.modifiers = flags & kModifierBits;
    entry.flag = (flags & kFlagBit) != 0 ? 1 : 0;
    m_entries.push_back(std::move(entry));
  }
}

}  // namespace Quivane
