#pragma once

#include "foundation/QVString.h"

namespace Quivane {

// How names enter SQL texts. Table and column names come from callers and from opened
// files, so they are never pasted in as they stand: they are written as double-quoted
// identifiers. Names read from files are, in addition, checked to be plain identifiers
// before anything uses them.

// The SQLite row id column; written bare, since it names no declared column.
extern const char16_t kQVDBRowIdColumn[];

// Appends `name` in double quotes, every inner double quote doubled.
void AppendSQLIdentifier(QVString& text, const QVString& name);
// As AppendSQLIdentifier, but the row id column ROWID is written bare.
void AppendSQLColumn(QVString& text, const QVString& column);
// Appends `value` as an SQL string literal, every inner single quote doubled.
void AppendSQLString(QVString& text, const QVString& value);

// An ASCII letter or "_" followed by ASCII letters, digits and "_".
bool IsPlainIdentifier(const QVString& name);
// Throws QVDBException unless `name` is a plain identifier.
void RequirePlainIdentifier(const QVString& name);

// Case-sensitive equality of two names, as the driver's column list compares them.
bool IsSameName(const QVString& a, const QVString& b);

}  // namespace Quivane
