#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "appcore/QVUuid.h"

namespace Quivane {

class QVData;
class QVDBTable;
class QVDBTableRow;
class QVToolVariant;
class QVToolVariantManager;

// What the pointer does while modifier keys are held: per key combination, actions to take
// (switch to a tool, apply an operation of the current tool). One setting belongs to the
// tool manager's common bindings or to one tool, named by three operation numbers.
class QVModifyKeySetting {
 public:
  static constexpr int32_t kKindTool = 2;
  static constexpr int32_t kKindCarried = 0x10000;  // the only kind merged between settings

  struct SEntry {
    int32_t keys = 0;
    int32_t kind = 0;
    int32_t value = 0;
    std::shared_ptr<QVUuid> toolId;     // kind 2 only
    std::weak_ptr<QVToolVariant> tool;  // the tool last found for the id; never stored
  };

  QVModifyKeySetting(int32_t inputOperation, int32_t outputOperation, int32_t rangeOperation);
  virtual ~QVModifyKeySetting();

  bool Matches(int32_t inputOperation, int32_t outputOperation, int32_t rangeOperation) const;
  void GetOperations(int32_t& inputOperation, int32_t& outputOperation, int32_t& rangeOperation) const;

  bool HasKeys(int32_t keys) const;
  // The first entry with exactly these keys whose kind shares a bit with the mask.
  bool FindAction(int32_t keys, int32_t kindMask, int32_t& kind, int32_t& value) const;
  bool CollectValues(int32_t keys, int32_t kindMask, const std::vector<int32_t>& candidates,
                     std::vector<int32_t>& values) const;
  // The tool of the first kind-2 entry with these keys; a tool that has gone is looked up
  // again by its id.
  std::shared_ptr<QVToolVariant> GetTool(int32_t keys, const QVToolVariantManager& source);
  bool UsesTool(const std::shared_ptr<QVToolVariant>& tool) const;
  void ReplaceTool(const std::shared_ptr<QVToolVariant>& oldTool,
                   const std::shared_ptr<QVToolVariant>& newTool);

  // Each adds nothing when an equal entry exists (same keys and kind, then the same tool id
  // for kind 2 and the same value otherwise).
  void AddAction(int32_t keys, int32_t kind, int32_t value);
  void AddTool(int32_t keys, const std::shared_ptr<QVToolVariant>& tool);

  size_t GetEntryCount() const { return m_entries.size(); }
  // QVException 2 for an index out of range.
  SEntry GetEntry(size_t index) const;
  void RemoveEntry(size_t index);
  void Resize(size_t count);
  void CopyEntries(const QVModifyKeySetting& other);
  // Replaces this setting's carried entries by the other's, which go to the end.
  void MergeCarriedEntries(const QVModifyKeySetting& other);

  // Empty when there are no entries.
  std::shared_ptr<QVData> ToBlob() const;
  // Fills a setting without entries from the byte form; nothing for an empty buffer.
  // QVException 1 for a malformed form (records read so far stay, the rest stay empty),
  // 2 for a tool id of another length than 16.
  void FromBlob(const std::shared_ptr<QVData>& blob);

  // The row with these three numbers, found or inserted: "SettingData" holds the byte form,
  // NULL without entries.
  void SaveToRow(QVDBTable& table) const;
  // Empty when "SettingData" could not be read at all.
  static std::shared_ptr<QVModifyKeySetting> LoadFromRow(QVDBTableRow& row);

 private:
  bool Contains(const SEntry& entry) const;
  bool RefersTo(const SEntry& entry, const std::shared_ptr<QVToolVariant>& tool) const;

  std::vector<SEntry> m_entries;
  int32_t m_inputOperation;
  int32_t m_outputOperation;
  int32_t m_rangeOperation;
};

}  // namespace Quivane
