#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "db/QVDBConditional.h"

namespace Quivane {

// Conditions and nested groups linked with AND and OR, written in entry order. The link
// of the first entry is never written.
class QVDBComplexConditional {
 public:
  bool IsEmpty() const { return m_entries.empty(); }

  void And(const QVDBConditional& condition);
  void Or(const QVDBConditional& condition);
  void Set(const QVDBConditional& condition);
  // Appends, linked with AND, a new group holding the same entries as `group`; an empty
  // group adds nothing, since it would write a link word with nothing after it.
  void And(const QVDBComplexConditional& group);
  void Set(const QVDBComplexConditional& group);

  // The value of every condition that has one, depth first in entry order: the order in
  // which WriteSQL writes their placeholders.
  void CollectValues(std::vector<QVDBVariant>& values) const;
  // For every condition depth first: its left table, then its right table, when present.
  void CollectTables(std::vector<std::shared_ptr<QVString>>& tables) const;

  // Nested groups of two or more entries are wrapped in parentheses.
  void WriteSQL(QVString& text, bool placeholders) const;

 private:
  struct SEntry {
    int32_t link = 0;  // 0 AND, anything else OR
    std::shared_ptr<const QVDBConditional> condition;
    std::shared_ptr<QVDBComplexConditional> group;
  };

  std::vector<SEntry> m_entries;
};

}  // namespace Quivane
