#include "db/QVDBIdentifier.h"

#include <cstring>

#include "db/QVDBException.h"

namespace Quivane {

namespace {

void AppendQuoted(QVString& text, const QVString& value, char16_t quote) {
  text.Append(&quote, 1);
  const char16_t* units = value.GetBuffer();
  int32_t runStart = 0;
  for (int32_t i = 0; i < value.GetLength(); ++i) {
    if (units[i] == quote) {
      // Copy up to and including the quote, then repeat it.
      text.Append(units + runStart, i + 1 - runStart);
      text.Append(&quote, 1);
      runStart = i + 1;
    }
  }
  text.Append(units + runStart, value.GetLength() - runStart);
  text.Append(&quote, 1);
}

bool IsIdentifierStart(char16_t unit) {
  return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z') || unit == u'_';
}

}  // namespace

const char16_t kQVDBRowIdColumn[] = u"ROWID";

void AppendSQLIdentifier(QVString& text, const QVString& name) { AppendQuoted(text, name, u'"'); }

void AppendSQLColumn(QVString& text, const QVString& column) {
  if (IsSameName(column, QVString(kQVDBRowIdColumn))) {
    text.Append(column);
  } else {
    AppendSQLIdentifier(text, column);
  }
}

void AppendSQLString(QVString& text, const QVString& value) { AppendQuoted(text, value, u'\''); }

bool IsPlainIdentifier(const QVString& name) {
  if (name.GetLength() == 0 || !IsIdentifierStart(name.At(0))) return false;
  for (char16_t unit : name.View()) {
    if (!IsIdentifierStart(unit) && !(unit >= u'0' && unit <= u'9')) return false;
  }
  return true;
}

void RequirePlainIdentifier(const QVString& name) {
  if (!IsPlainIdentifier(name)) throw QVDBException();
}

bool IsSameName(const QVString& a, const QVString& b) {
  return a.GetLength() == b.GetLength() &&
         std::memcmp(a.GetBuffer(), b.GetBuffer(), static_cast<size_t>(a.GetLength()) * sizeof(char16_t)) ==
             0;
}

}  // namespace Quivane
