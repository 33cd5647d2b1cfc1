#include "appcore/settings/QVModifyKeySetting.h"

#include <algorithm>

#include "db/QVDBTable.h"
#include "db/QVDBTableRow.h"
#include "foundation/QVData.h"
#include "foundation/QVException.h"
#include "tools/QVToolVariantManager.h"

namespace Quivane {
namespace {

constexpr int16_t kMalformed = 1;
constexpr int16_t kBadIndex = 2;
constexpr int16_t kRowUnavailable = 101;
constexpr int32_t kHeaderSize = 8;
constexpr int32_t kRecordSize = 16;
constexpr int32_t kToolRecordSize = 36;
constexpr int32_t kReceived = 1;
constexpr int32_t kNotDone = 0;

const QVString kInputColumn(u"InputOperation");
const QVString kOutputColumn(u"OutputOperation");
const QVString kRangeColumn(u"RangeOperation");
const QVString kDataColumn(u"SettingData");

void AppendInt32(QVData& data, int32_t value) {
  const auto u = static_cast<uint32_t>(value);
  const uint8_t bytes[4] = {static_cast<uint8_t>(u >> 24), static_cast<uint8_t>(u >> 16),
                            static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u)};
  data.Append(bytes, 4);
}

// A 32-bit big-endian value at `offset`; QVException 1 when it lies outside the bytes.
int32_t ReadInt32(const QVData& data, int64_t offset) {
  if (offset < 0 || offset + 4 > data.GetSize()) ThrowQVException(kMalformed);
  const uint8_t* p = data.GetBuffer() + offset;
  return static_cast<int32_t>((uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3]);
}

bool SameKeys(const QVModifyKeySetting::SEntry& entry, int32_t keys) { return entry.keys == keys; }

}  // namespace

QVModifyKeySetting::QVModifyKeySetting(int32_t inputOperation, int32_t outputOperation,
                                       int32_t rangeOperation)
    : m_inputOperation(inputOperation),
      m_outputOperation(outputOperation),
      m_rangeOperation(rangeOperation) {}

QVModifyKeySetting::~QVModifyKeySetting() = default;

bool QVModifyKeySetting::Matches(int32_t inputOperation, int32_t outputOperation,
                                 int32_t rangeOperation) const {
  return inputOperation == m_inputOperation && outputOperation == m_outputOperation &&
         rangeOperation == m_rangeOperation;
}

void QVModifyKeySetting::GetOperations(int32_t& inputOperation, int32_t& outputOperation,
                                       int32_t& rangeOperation) const {
  inputOperation = m_inputOperation;
  outputOperation = m_outputOperation;
  rangeOperation = m_rangeOperation;
}

bool QVModifyKeySetting::HasKeys(int32_t keys) const {
  return std::any_of(m_entries.begin(), m_entries.end(),
                     [keys](const SEntry& e) { return SameKeys(e, keys); });
}

bool QVModifyKeySetting::FindAction(int32_t keys, int32_t kindMask, int32_t& kind, int32_t& value) const {
  for (const SEntry& entry : m_entries) {
    if (SameKeys(entry, keys) && (entry.kind & kindMask) != 0) {
      kind = entry.kind;
      value = entry.value;
      return true;
    }
  }
  return false;
}

bool QVModifyKeySetting::CollectValues(int32_t keys, int32_t kindMask, const std::vector<int32_t>& candidates,
                                       std::vector<int32_t>& values) const {
  bool appended = false;
  for (const SEntry& entry : m_entries) {
    if (!SameKeys(entry, keys) || (entry.kind & kindMask) == 0) continue;
    if (std::find(candidates.begin(), candidates.end(), entry.value) == candidates.end()) continue;
    values.push_back(entry.value);
    appended = true;
  }
  return appended;
}

std::shared_ptr<QVToolVariant> QVModifyKeySetting::GetTool(int32_t keys, const QVToolVariantManager& source) {
  for (SEntry& entry : m_entries) {
    if (!SameKeys(entry, keys) || entry.kind != kKindTool) continue;
    std::shared_ptr<QVToolVariant> tool = entry.tool.lock();
    if (tool || !entry.toolId) return tool;
    tool = source.FindVariant(*entry.toolId);
    entry.tool = tool;
    return tool;
  }
  return nullptr;
}

bool QVModifyKeySetting::RefersTo(const SEntry& entry, const std::shared_ptr<QVToolVariant>& tool) const {
  if (entry.kind != kKindTool || !tool) return false;
  if (const std::shared_ptr<QVToolVariant> current = entry.tool.lock()) return current == tool;
  return entry.toolId && entry.toolId->IsEqual(tool->GetToolId());
}

bool QVModifyKeySetting::UsesTool(const std::shared_ptr<QVToolVariant>& tool) const {
  return std::any_of(m_entries.begin(), m_entries.end(), [&](const SEntry& e) { return RefersTo(e, tool); });
}

void QVModifyKeySetting::ReplaceTool(const std::shared_ptr<QVToolVariant>& oldTool,
                                     const std::shared_ptr<QVToolVariant>& newTool) {
  for (SEntry& entry : m_entries) {
    if (!RefersTo(entry, oldTool)) continue;
    entry.tool = newTool;
    entry.toolId = newTool ? std::make_shared<QVUuid>(newTool->GetToolId()) : nullptr;
  }
}

bool QVModifyKeySetting::Contains(const SEntry& candidate) const {
  return std::any_of(m_entries.begin(), m_entries.end(), [&](const SEntry& e) {
    if (e.keys != candidate.keys || e.kind != candidate.kind) return false;
    if (e.kind != kKindTool) return e.value == candidate.value;
    if (!e.toolId || !candidate.toolId) return !e.toolId && !candidate.toolId;
    return e.toolId->IsEqual(*candidate.toolId);
  });
}

void QVModifyKeySetting::AddAction(int32_t keys, int32_t kind, int32_t value) {
  SEntry entry{keys, kind, value, nullptr, {}};
  if (!Contains(entry)) m_entries.push_back(std::move(entry));
}

void QVModifyKeySetting::AddTool(int32_t keys, const std::shared_ptr<QVToolVariant>& tool) {
  SEntry entry{keys, kKindTool, 0, tool ? std::make_shared<QVUuid>(tool->GetToolId()) : nullptr, tool};
  if (!Contains(entry)) m_entries.push_back(std::move(entry));
}

QVModifyKeySetting::SEntry QVModifyKeySetting::GetEntry(size_t index) const {
  if (index >= m_entries.size()) ThrowQVException(kBadIndex);
  return m_entries[index];
}

void QVModifyKeySetting::RemoveEntry(size_t index) {
  if (index >= m_entries.size()) ThrowQVException(kBadIndex);
  m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
}

void QVModifyKeySetting::Resize(size_t count) { m_entries.resize(count); }

void QVModifyKeySetting::CopyEntries(const QVModifyKeySetting& other) {
  if (&other != this) m_entries = other.m_entries;
}

void QVModifyKeySetting::MergeCarriedEntries(const QVModifyKeySetting& other) {
  std::vector<SEntry> carried;
  for (const SEntry& entry : other.m_entries) {
    if (entry.kind == kKindCarried) carried.push_back(entry);
  }
  std::erase_if(m_entries, [](const SEntry& e) { return e.kind == kKindCarried; });
  m_entries.insert(m_entries.end(), carried.begin(), carried.end());
}

std::shared_ptr<QVData> QVModifyKeySetting::ToBlob() const {
  if (m_entries.empty()) return nullptr;
  auto blob = std::make_shared<QVData>();
  AppendInt32(*blob, kHeaderSize);
  AppendInt32(*blob, static_cast<int32_t>(m_entries.size()));
  for (const SEntry& entry : m_entries) {
    const int32_t start = blob->GetSize();
    AppendInt32(*blob, 0);  // the record size, filled in below
    AppendInt32(*blob, entry.keys);
    AppendInt32(*blob, entry.kind);
    AppendInt32(*blob, entry.value);
    if (entry.kind == kKindTool) {
      AppendInt32(*blob, entry.toolId ? QVUuid::kSize : 0);
      if (entry.toolId) blob->Append(entry.toolId->GetBytes(), QVUuid::kSize);
    }
    const int32_t size = blob->GetSize() - start;
    uint8_t* field = blob->GetWritableBuffer() + start;
    for (int i = 0; i < 4; ++i) field[i] = static_cast<uint8_t>(static_cast<uint32_t>(size) >> (24 - 8 * i));
  }
  return blob;
}

void QVModifyKeySetting::FromBlob(const std::shared_ptr<QVData>& blob) {
  if (!blob || blob->GetSize() == 0) return;
  const QVData& data = *blob;
  const int32_t headerSize = ReadInt32(data, 0);
  const int32_t count = ReadInt32(data, 4);
  // Every record takes at least 16 bytes, so a count the bytes cannot hold is refused
  // before any entry is made.
  if (headerSize < kHeaderSize || count < 0 ||
      static_cast<int64_t>(count) * kRecordSize > int64_t{data.GetSize()} - headerSize) {
    ThrowQVException(kMalformed);
  }
  m_entries.resize(static_cast<size_t>(count));
  int64_t start = headerSize;
  for (SEntry& entry : m_entries) {
    const int32_t size = ReadInt32(data, start);
    if (size < kRecordSize || start + size > data.GetSize()) ThrowQVException(kMalformed);
    entry.keys = ReadInt32(data, start + 4);
    entry.kind = ReadInt32(data, start + 8);
    entry.value = ReadInt32(data, start + 12);
    if (entry.kind == kKindTool && size >= kRecordSize + 4) {
      const int32_t idLength = ReadInt32(data, start + 16);
      if (idLength == QVUuid::kSize && size < kToolRecordSize) ThrowQVException(kMalformed);
      if (idLength != 0) entry.toolId = std::make_shared<QVUuid>(data.GetBuffer() + start + 20, idLength);
    }
    start += size;
  }
}

void QVModifyKeySetting::SaveToRow(QVDBTable& table) const {
  const auto equals = [](const QVString& column, int32_t value) {
    return QVDBConditional(column, QVDBConditional::kEqual, QVDBVariant(value));
  };
  table.SetCondition(equals(kInputColumn, m_inputOperation));
  table.AddCondition(equals(kOutputColumn, m_outputOperation));
  table.AddCondition(equals(kRangeColumn, m_rangeOperation));
  QVDBTableRow row;
  const bool found = table.FindRow(row);
  table.ClearConditions();
  if (!found) {
    if (!table.InsertRow(row)) ThrowQVException(kRowUnavailable);
    row.Send(kInputColumn, QVDBVariant(m_inputOperation));
    row.Send(kOutputColumn, QVDBVariant(m_outputOperation));
    row.Send(kRangeColumn, QVDBVariant(m_rangeOperation));
  }
  const std::shared_ptr<QVData> blob = ToBlob();
  row.Send(kDataColumn, blob ? QVDBVariant(blob) : QVDBVariant());
  row.ExecuteSend();
  row.ClearRequests();
}

std::shared_ptr<QVModifyKeySetting> QVModifyKeySetting::LoadFromRow(QVDBTableRow& row) {
  int32_t input = 0, output = 0, range = 0;
  auto blob = std::make_shared<QVData>();
  row.Recv(kInputColumn, QVDBRecvVariant(&input));
  row.Recv(kOutputColumn, QVDBRecvVariant(&output));
  row.Recv(kRangeColumn, QVDBRecvVariant(&range));
  row.Recv(kDataColumn, QVDBRecvVariant(&blob));
  row.ExecuteRecv();
  const int32_t result = row.GetRecvResult(kDataColumn);
  row.ClearRequests();
  if (result == kNotDone) return nullptr;
  auto setting = std::make_shared<QVModifyKeySetting>(input, output, range);
  if (result == kReceived) setting->FromBlob(blob);
  return setting;
}

}  // namespace Quivane
