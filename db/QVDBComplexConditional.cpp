#include "db/QVDBComplexConditional.h"

namespace Quivane {

void QVDBComplexConditional::And(const QVDBConditional& condition) {
  m_entries.push_back({0, std::make_shared<const QVDBConditional>(condition), nullptr});
}

void QVDBComplexConditional::Or(const QVDBConditional& condition) {
  m_entries.push_back({1, std::make_shared<const QVDBConditional>(condition), nullptr});
}

void QVDBComplexConditional::Set(const QVDBConditional& condition) {
  m_entries.clear();
  And(condition);
}

void QVDBComplexConditional::And(const QVDBComplexConditional& group) {
  // An empty group would write a link word with nothing after it.
  if (group.IsEmpty()) return;
  m_entries.push_back({0, nullptr, std::make_shared<QVDBComplexConditional>(group)});
}

void QVDBComplexConditional::Set(const QVDBComplexConditional& group) {
  // Copied first: `group` may be this very object.
  QVDBComplexConditional copy(group);
  m_entries.clear();
  And(copy);
}

void QVDBComplexConditional::CollectValues(std::vector<QVDBVariant>& values) const {
  for (const SEntry& entry : m_entries) {
    if (entry.condition) {
      if (entry.condition->GetValue()) values.push_back(*entry.condition->GetValue());
    } else {
      entry.group->CollectValues(values);
    }
  }
}

void QVDBComplexConditional::CollectTables(std::vector<std::shared_ptr<QVString>>& tables) const {
  for (const SEntry& entry : m_entries) {
    if (entry.condition) {
      if (entry.condition->GetLeftTable())
        tables.push_back(std::make_shared<QVString>(*entry.condition->GetLeftTable()));
      if (entry.condition->GetRightTable())
        tables.push_back(std::make_shared<QVString>(*entry.condition->GetRightTable()));
    } else {
      entry.group->CollectTables(tables);
    }
  }
}

void QVDBComplexConditional::WriteSQL(QVString& text, bool placeholders) const {
  for (size_t i = 0; i < m_entries.size(); ++i) {
    const SEntry& entry = m_entries[i];
    if (i > 0) text.Append(entry.link == 0 ? u" AND " : u" OR ");
    if (entry.condition) {
      entry.condition->WriteSQL(text, placeholders);
    } else if (entry.group->m_entries.size() >= 2) {
      text.Append(u"(");
      entry.group->WriteSQL(text, placeholders);
      text.Append(u")");
    } else {
      entry.group->WriteSQL(text, placeholders);
    }
  }
}

}  // namespace Quivane
