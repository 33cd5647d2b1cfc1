#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "db/SElementOwnerKeys.h"
#include "foundation/QVString.h"

namespace Quivane {

class QVDB;
class QVDBTable;
class QVDBTableRow;
class QVElementScheme;
class QVUnknownData;

// Base of every object stored as one row of an element table. It knows its index ("MainId"),
// its owner and its scheme; it finds, inserts and loads its row by index and owner keys; and
// it keeps every stored value the program does not declare (with the child rows such values
// link to) so that a file written by a program with more columns survives a load and a save.
//
// Loading an element of index i under an owner: bind the table; SelectElementRow; construct
// the element with (scheme, owner, i); queue the receives of the declared columns on the row;
// LoadColumns (which executes them).
// Saving: bind the table; SetRowCondition; queue the sends of the declared columns;
// WriteParameters (is-new or a full rewrite), which executes them.
class QVElement {
 public:
  // With a scheme and index 0 the element takes the scheme's next index.
  QVElement(const std::shared_ptr<QVElementScheme>& scheme, const std::shared_ptr<QVElement>& owner,
            int32_t index);
  virtual ~QVElement();

  QVElement(const QVElement&) = delete;
  QVElement& operator=(const QVElement&) = delete;

  virtual std::shared_ptr<QVElement> GetSharedThis() = 0;
  // Queues the element's row (and, through the scheme, rows it owns) for deletion at the
  // next save; CancelDeletion takes it back.
  virtual void RecordDeletion();
  virtual void CancelDeletion();
  virtual void NotifyModified();
  // Base: the owner's answer; 0 without owner.
  virtual int IsLocked();
  // Base: the owner's answer; 0 without owner.
  virtual int QueryText(QVString& text);
  // Called when unknown data locks this element's kind; base: nothing.
  virtual void Lock();

  int32_t GetIndex() const { return m_index; }
  std::shared_ptr<QVElementScheme> GetScheme() const { return m_scheme.lock(); }
  std::shared_ptr<QVElement> GetModel() const { return m_owner.lock(); }
  // Element type of the element's scheme; 0 when the scheme is gone.
  uint32_t GetElementType() const;
  const std::list<std::shared_ptr<QVUnknownData>>& GetUnknownData() const { return m_unknownData; }

  // The owner keys of the chain that starts at `element` (all 0 for null).
  static void CollectOwnerKeys(const QVElement* element, SElementOwnerKeys& keys);

  // Selects the element's row into `row`, inserting it (with "MainId" and the key columns
  // queued, not yet executed) when missing; `isNew` tells which. The row found, inserted or
  // loaded last is tried first (by its row id, with the same conditions), so re-saving a
  // document looks each row up directly instead of scanning the table for it.
  void SetRowCondition(QVDBTable& table, QVDBTableRow& row, bool& isNew);
  // Queues the receives of the unknown columns (with `all`, of the declared ones too),
  // executes every queued receive of the row, keeps what arrived, loads linked child rows
  // and applies the locks of undeclared columns. A cycle of links, or a chain of links
  // deeper than kMaxLinkDepth, throws QVException code 1.
  void LoadColumns(QVDB& database, QVDBTable& table, QVDBTableRow& row, bool all);
  // With `writeUnknown`, queues the unknown values and writes the linked children; then
  // executes every queued send of the row.
  void WriteParameters(QVDB& database, QVDBTable& table, QVDBTableRow& row, bool writeUnknown);
  // Calls Lock on every element of the chain from `element` whose element type has a bit
  // of `bits`.
  static void ApplyLock(QVElement& element, uint32_t bits);
  // Appends copies of the other element's unknown data; the copies share its linked children.
  void CopyUnknownData(const QVElement& from);
  // Hands the element to another owner within `scheme`; an element coming from another
  // scheme takes that scheme's next index, so that it cannot meet a row already there.
  void MoveInto(const std::shared_ptr<QVElementScheme>& scheme, const std::shared_ptr<QVElement>& owner);

  static constexpr int kMaxLinkDepth = 256;

 private:
  friend class QVUnknownData;

  // The rows of one load: children loaded so far, by row, so that a row linked twice is
  // loaded once; the rows being loaded, whose reappearance is a cycle.
  struct SLinkedLoad {
    using RowKey = std::tuple<QVString, uint32_t, SElementOwnerKeys>;
    std::map<RowKey, std::shared_ptr<QVElement>> loaded;
    std::set<RowKey> inProgress;
    int depth = 0;
  };

  void LoadColumns(QVDB& database, QVDBTable& table, QVDBTableRow& row, bool all, SLinkedLoad& load);
  // Adds the conditions that pick this element's row: its index and its owner keys.
  void AddRowConditions(QVDBTable& table, SElementOwnerKeys& keys) const;
  // The row the conditions pick, tried first at the last known row id.
  bool FindOwnRow(QVDBTable& table, QVDBTableRow& row, SElementOwnerKeys& keys);

  int32_t m_index;
  // Row id of the element's row as last found, inserted or loaded (0: none yet). Only a
  // hint: it may belong to another file or table, so it is used together with the conditions.
  int32_t m_lastRowId = 0;
  std::weak_ptr<QVElement> m_owner;
  std::weak_ptr<QVElementScheme> m_scheme;
  std::list<std::shared_ptr<QVUnknownData>> m_unknownData;
};

// Selects into `row` the row of `scheme`'s table with "MainId" `index` whose key columns
// hold the owner keys of `owner`'s chain (0 without owner). False, touching nothing, for
// index 0, and when no row matches.
bool SelectElementRow(QVDBTable& table, QVDBTableRow& row, const std::shared_ptr<QVElementScheme>& scheme,
                      int32_t index, const QVElement* owner);

}  // namespace Quivane
