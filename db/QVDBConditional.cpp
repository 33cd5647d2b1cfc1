#include "db/QVDBConditional.h"

#include "db/QVDBException.h"
#include "db/QVDBIdentifier.h"

namespace Quivane {

namespace {

const char16_t* const kOperatorWords[] = {u"=", u"!=", u"<", u">", u"<=", u">=", u"LIKE"};

}  // namespace

QVDBConditional::QVDBConditional(const QVString& column, int32_t op, QVDBVariant value)
    : m_leftColumn(column), m_value(std::move(value)), m_operator(op) {}

QVDBConditional::QVDBConditional(const QVString& table, const QVString& column, int32_t op, QVDBVariant value)
    : m_leftTable(table), m_leftColumn(column), m_value(std::move(value)), m_operator(op) {}

QVDBConditional::QVDBConditional(std::optional<QVString> leftTable, std::optional<QVString> leftColumn,
                                 int32_t op, std::optional<QVString> rightTable,
                                 std::optional<QVString> rightColumn, std::optional<QVDBVariant> value)
    : m_leftTable(std::move(leftTable)),
      m_leftColumn(std::move(leftColumn)),
      m_rightTable(std::move(rightTable)),
      m_rightColumn(std::move(rightColumn)),
      m_value(std::move(value)),
      m_operator(op) {}

QVDBConditional QVDBConditional::ForRowId(int32_t op, QVDBVariant value) {
  return QVDBConditional(QVString(kQVDBRowIdColumn), op, std::move(value));
}

QVDBConditional QVDBConditional::ForRowId(const QVString& table, int32_t op, QVDBVariant value) {
  return QVDBConditional(table, QVString(kQVDBRowIdColumn), op, std::move(value));
}

QVDBConditional QVDBConditional::JoinFromRowId(const QVString& leftTable, int32_t op,
                                               const QVString& rightTable, const QVString& rightColumn) {
  return QVDBConditional(leftTable, QVString(kQVDBRowIdColumn), op, rightTable, rightColumn, std::nullopt);
}

QVDBConditional QVDBConditional::JoinToRowId(const QVString& leftTable, const QVString& leftColumn,
                                             int32_t op, const QVString& rightTable) {
  return QVDBConditional(leftTable, leftColumn, op, rightTable, QVString(kQVDBRowIdColumn), std::nullopt);
}

QVDBConditional QVDBConditional::FromText(const QVString& text) {
  QVDBConditional condition;
  condition.m_text = std::make_shared<const QVString>(text);
  return condition;
}

void QVDBConditional::WriteSQL(QVString& text, bool placeholders) const {
  if (m_text) {
    text.Append(*m_text);
    return;
  }
  if (m_leftTable) {
    AppendSQLIdentifier(text, *m_leftTable);
    text.Append(u".");
  }
  if (m_leftColumn) AppendSQLColumn(text, *m_leftColumn);
  if (m_value && m_value->GetValueClass() == kDBClassNull) {
    text.Append(m_operator == kEqual ? u" IS NULL" : u" IS NOT NULL");
    return;
  }
  if (m_operator < kEqual || m_operator > kLike) throw QVDBException();
  text.Append(u" ");
  text.Append(kOperatorWords[m_operator]);
  text.Append(u" ");
  if (m_value) {
    WriteValue(text, placeholders);
    return;
  }
  if (m_rightTable) {
    AppendSQLIdentifier(text, *m_rightTable);
    text.Append(u".");
  }
  if (m_rightColumn) AppendSQLColumn(text, *m_rightColumn);
}

void QVDBConditional::WriteValue(QVString& text, bool placeholders) const {
  if (placeholders) {
    text.Append(u"?");
  } else {
    QVString literal;
    switch (m_value->GetValueClass()) {
      case kDBClassInteger: {
        int64_t value = 0;
        m_value->GetInteger(value);
        // All 64 bits: a plain "%d" would keep only the low 32.
        QVString::Format(literal, QVString(u"%lld"), value);
        break;
      }
      case kDBClassReal: {
        double value = 0.0;
        m_value->GetReal(value);
        QVString::Format(literal, QVString(u"%f"), value);
        break;
      }
      case kDBClassText: {
        const QVString* value = nullptr;
        if (m_value->GetText(value) == 0) throw QVDBException();
        AppendSQLString(literal, *value);
        break;
      }
      default:
        throw QVDBException();
    }
    text.Append(literal);
  }
  if (m_escape != 0) {
    text.Append(u" Escape ");
    AppendSQLString(text, QVString(&m_escape, 1));
  }
}

}  // namespace Quivane
