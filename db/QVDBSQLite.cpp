#include "db/QVDBSQLite.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <forward_list>

#include "db/QVDBBlobSQLite.h"
#include "db/QVDBException.h"
#include "foundation/QVData.h"
#include "foundation/QVException.h"
#include "foundation/QVFileException.h"
#include "foundation/QVFilePath.h"
#include "foundation/QVTextEncoding.h"

namespace Quivane {

namespace {

constexpr const char* kMainDatabase = "main";
// Enough for the few texts a table's rows are written and read with, plus the
// statements of joined tables; beyond that the least recently used one is dropped.
constexpr size_t kCacheCapacity = 32;
// Instructions between two calls of the progress handler, which counts down the budget.
constexpr int kProgressPeriod = 10000;
constexpr const char* kBudgetExceeded =
    "a statement ran past its instruction budget: the file holds a query that does not end";

int32_t BindingValueSize(const SColumnBinding& binding) {
  int32_t size = 0;
  if (binding.input) binding.input->GetBinarySize(size);
  return size;
}

bool IsSameText(const QVString& a, const QVString& b) {
  if (a.GetLength() != b.GetLength()) return false;
  return a.GetBuffer() == b.GetBuffer() ||
         std::memcmp(a.GetBuffer(), b.GetBuffer(), static_cast<size_t>(a.GetLength()) * sizeof(char16_t)) ==
             0;
}

// Only values that come from a stream are written in pieces: a value already held in
// memory costs no more memory bound at once, while a zero blob filled piece by piece makes
// SQLite write every page twice and read the pages back.
bool IsLargeBlob(const SColumnBinding& binding) {
  return binding.input && binding.input->GetValueClass() == kDBClassBlob && binding.input->IsStream() &&
         BindingValueSize(binding) > kQVDBLargeValueSize;
}

}  // namespace

std::string ToUTF8Text(const QVString& text) {
  QVData bytes;
  QVTextEncoding::ToUTF8(bytes, text);
  return std::string(reinterpret_cast<const char*>(bytes.GetBuffer()), static_cast<size_t>(bytes.GetSize()));
}

struct QVDBSQLite::SCachedStatement {
  // A copy of the caller's text: callers run the same text object again and again, and
  // a copy shares its units, so most lookups end at comparing two addresses.
  QVString text;
  sqlite3_stmt* statement = nullptr;
  bool inUse = false;
};

QVDBSQLite::QVDBSQLite() = default;

QVDBSQLite::~QVDBSQLite() { Close(); }

void QVDBSQLite::Open(const QVString& path, bool readOnly) {
  m_inMemory = path == QVString(":memory:");
  std::string utf8;
  if (m_inMemory)
    utf8 = ToUTF8Text(path);
  else if (!ToSystemPath(utf8, path))
    ThrowQVFileException(103, path);
  const int flags = readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  const int rc = sqlite3_open_v2(utf8.c_str(), &m_connection, flags, nullptr);
  if (rc != SQLITE_OK) ThrowQVFileException(103, path);
  Configure();
  if (readOnly && !m_inMemory) RecoverHotJournal(utf8);
}

void QVDBSQLite::Configure() {
  // Another connection holding a lock makes a statement wait this long and then fail,
  // instead of retrying for ever.
  sqlite3_busy_timeout(m_connection, kDefaultBusyTimeoutMs);
  // Files come from outside: their schema must not be able to run functions with side
  // effects from triggers or views, nor let a statement write the schema itself. The
  // program writes no triggers of its own, so none stored in a file may run either: one
  // could delete what a save writes, or grow the file without bound, while the save
  // reports success.
  const bool configured =
      sqlite3_db_config(m_connection, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr) == SQLITE_OK &&
      sqlite3_db_config(m_connection, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr) == SQLITE_OK &&
      sqlite3_db_config(m_connection, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr) == SQLITE_OK;
  if (!configured) throw QVDBException("the database connection could not be made safe for outside files");
  sqlite3_progress_handler(m_connection, kProgressPeriod, &QVDBSQLite::OnProgress, this);
}

void QVDBSQLite::RecoverHotJournal(const std::string& utf8Path) {
  constexpr const char* kProbe = "SELECT COUNT(*) FROM sqlite_master;";
  StartStatement();
  if (sqlite3_exec(m_connection, kProbe, nullptr, nullptr, nullptr) == SQLITE_OK ||
      sqlite3_extended_errcode(m_connection) != SQLITE_READONLY_ROLLBACK) {
    return;  // nothing to recover; other failures surface with the first statement
  }
  // Reading through a read-write connection rolls the journal back and removes it. When the
  // file cannot be written SQLite opens it read-only all the same, and the read fails again.
  sqlite3* writer = nullptr;
  bool recovered = sqlite3_open_v2(utf8Path.c_str(), &writer, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
  if (recovered) {
    sqlite3_busy_timeout(writer, kDefaultBusyTimeoutMs);
    recovered = sqlite3_exec(writer, kProbe, nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  sqlite3_close_v2(writer);
  StartStatement();
  if (!recovered || sqlite3_exec(m_connection, kProbe, nullptr, nullptr, nullptr) != SQLITE_OK) {
    throw QVDBException(
        "a save of this file was interrupted and its journal must be rolled back first, "
        "which needs the file and its folder to be writable");
  }
}

void QVDBSQLite::StartStatement() { m_instructionsLeft = kStatementInstructionBudget; }

int QVDBSQLite::OnProgress(void* driver) {
  auto* self = static_cast<QVDBSQLite*>(driver);
  self->m_instructionsLeft -= kProgressPeriod;
  return self->m_instructionsLeft < 0 ? 1 : 0;  // non-zero interrupts the statement
}

void QVDBSQLite::Close() {
  FinalizeCache();
  if (m_connection != nullptr) {
    // A blob stream still open on the connection keeps it alive until the stream closes,
    // and must not call back into this driver once it is gone.
    sqlite3_progress_handler(m_connection, 0, nullptr, nullptr);
    sqlite3_close_v2(m_connection);
    m_connection = nullptr;
  }
}

void QVDBSQLite::SetBusyTimeout(int32_t milliseconds) {
  if (m_connection != nullptr) sqlite3_busy_timeout(m_connection, milliseconds);
}

void QVDBSQLite::FinalizeCache() {
  for (auto& entry : m_cache) sqlite3_finalize(entry->statement);
  m_cache.clear();
}

void QVDBSQLite::Execute(const QVString& statement, SColumnBindings* parameters) {
  if (Run(statement, parameters, nullptr) != SQLITE_OK) throw QVDBException();
}

void QVDBSQLite::ExecuteRead(const QVString& statement, SColumnBindings& columns,
                             SColumnBindings* parameters) {
  const int rc = Run(statement, parameters, [&](sqlite3_stmt* prepared, int32_t row) {
    return ReadColumns(prepared, row, columns);
  });
  if (rc != SQLITE_OK) throw QVDBException();
}

int32_t QVDBSQLite::QueryInteger(const QVString& statement, SColumnBindings* parameters) {
  int32_t result = 0;
  const int rc = Run(statement, parameters, [&](sqlite3_stmt* prepared, int32_t row) {
    if (row < 0) return 0;
    const int value = sqlite3_column_int(prepared, 0);
    if (value <= 0) return 1;
    result = value;
    return 0;
  });
  return rc == SQLITE_OK ? result : -1;
}

void QVDBSQLite::RunOrThrow(const char* statement) { Execute(QVString(statement), nullptr); }

void QVDBSQLite::Begin() { RunOrThrow("BEGIN;"); }
void QVDBSQLite::Commit() { RunOrThrow("COMMIT;"); }
void QVDBSQLite::Rollback() { RunOrThrow("ROLLBACK;"); }
void QVDBSQLite::Vacuum() { RunOrThrow("VACUUM;"); }

bool QVDBSQLite::ReadPragma(const char* name, int32_t& value) {
  const std::string text = std::string("PRAGMA ") + name + ";";
  StartStatement();
  sqlite3_stmt* prepared = nullptr;
  if (sqlite3_prepare_v2(m_connection, text.c_str(), -1, &prepared, nullptr) != SQLITE_OK) {
    sqlite3_finalize(prepared);
    return false;
  }
  bool found = false;
  while (sqlite3_step(prepared) == SQLITE_ROW) {
    value = sqlite3_column_int(prepared, 0);
    found = true;
  }
  return sqlite3_finalize(prepared) == SQLITE_OK && found;
}

int QVDBSQLite::GetUsage(double& usedFraction, int32_t& freePages, int32_t& totalPages) {
  usedFraction = 1.0;
  freePages = 0;
  totalPages = 0;
  int32_t free = 0;
  int32_t pages = 0;
  if (m_connection == nullptr || !ReadPragma("freelist_count", free) || !ReadPragma("page_count", pages) ||
      pages <= 0) {
    return 0;
  }
  usedFraction = static_cast<double>(pages - free) / pages;
  freePages = free;
  totalPages = pages;
  return 1;
}

bool QVDBSQLite::IsTableExist(const QVString& table) {
  // The name travels as a bound value, never inside the text.
  SColumnBindings parameters(1);
  parameters[0].input.emplace(&table);
  const int32_t count = QueryInteger(
      QVString("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?;"), &parameters);
  // A schema that cannot be read is a failure, not an answer.
  if (count < 0) throw QVDBException();
  return count > 0;
}

int32_t QVDBSQLite::GetNameUse(const QVString& name) {
  // Tables, views and indexes share one set of names, which SQLite compares as NOCASE does;
  // triggers have their own. A virtual table is listed as a table: only its text differs.
  SColumnBindings parameters(1);
  parameters[0].input.emplace(&name);
  const int32_t use = QueryInteger(
      QVString(
          "SELECT CASE WHEN type = 'table' AND sql LIKE 'CREATE TABLE%' THEN 1 ELSE 2 END FROM sqlite_master "
          "WHERE type <> 'trigger' AND name = ? COLLATE NOCASE;"),
      &parameters);
  if (use < 0) throw QVDBException();
  return use;
}

int32_t QVDBSQLite::SelectRowIds(int32_t* ids, int32_t capacity, const QVString& table, const SJoin* join,
                                 const QVDBComplexConditional* condition) {
  if (capacity <= 0) return 0;
  QVString statement("SELECT ");
  AppendSQLIdentifier(statement, table);
  statement.Append(QVString(".ROWID FROM "));
  SColumnBindings parameters;
  AppendFromJoinsWhere(statement, parameters, table, join, condition);
  AppendLimit(statement, capacity);
  AppendTerminator(statement);
  int32_t stored = 0;
  const int rc = Run(statement, &parameters, [&](sqlite3_stmt* prepared, int32_t row) {
    if (row < 0) return 0;
    ids[stored++] = sqlite3_column_int(prepared, 0);
    return stored < capacity ? 1 : 0;
  });
  return rc == SQLITE_OK ? stored : -1;
}

int32_t QVDBSQLite::GetLastInsertRowId() {
  return static_cast<int32_t>(sqlite3_last_insert_rowid(m_connection));
}

int32_t QVDBSQLite::GetColumns(std::vector<SColumnInfo>& columns, const QVString& table, const SJoin* join) {
  columns.clear();
  QVString statement("SELECT * FROM ");
  AppendSQLIdentifier(statement, table);
  if (join != nullptr) AppendJoins(statement, *join);
  AppendLimit(statement, 0);
  AppendTerminator(statement);
  const int rc = Run(statement, nullptr, [&](sqlite3_stmt* prepared, int32_t) {
    const int count = sqlite3_column_count(prepared);
    for (int i = 0; i < count; ++i) {
      const auto* name = static_cast<const char16_t*>(sqlite3_column_name16(prepared, i));
      const auto* type = static_cast<const char16_t*>(sqlite3_column_decltype16(prepared, i));
      SColumnInfo info;
      info.name = std::make_shared<QVString>(name != nullptr ? name : u"");
      info.typeClass = type != nullptr ? GetTypeClass(QVString(type)) : kDBClassNull;
      columns.push_back(std::move(info));
    }
    return 0;
  });
  return rc == SQLITE_OK ? static_cast<int32_t>(columns.size()) : -1;
}

std::shared_ptr<QVDBBlobSource> QVDBSQLite::CreateBlobStream() {
  return std::make_shared<QVDBBlobSQLite>(m_connection);
}

void QVDBSQLite::LoadFrom(QVDBSQLite& source) {
  if (!m_inMemory) ThrowQVException(3);
  Copy(m_connection, source.m_connection);
}

void QVDBSQLite::SaveTo(QVDBSQLite& destination) {
  if (!m_inMemory) ThrowQVException(3);
  Copy(destination.m_connection, m_connection);
}

void QVDBSQLite::Copy(sqlite3* destination, sqlite3* source) {
  if (destination == nullptr || source == nullptr) throw QVDBException();
  sqlite3_backup* backup = sqlite3_backup_init(destination, kMainDatabase, source, kMainDatabase);
  if (backup == nullptr) throw QVDBException();
  sqlite3_backup_step(backup, -1);
  sqlite3_backup_finish(backup);
  if (sqlite3_errcode(destination) != SQLITE_OK) throw QVDBException();
}

// --- statement runner ----------------------------------------------------------------

int QVDBSQLite::Prepare(const QVString& statement, sqlite3_stmt*& prepared) {
  prepared = nullptr;
  if (m_connection == nullptr) return SQLITE_MISUSE;
  const std::u16string_view text = statement.View();
  auto found = std::find_if(m_cache.begin(), m_cache.end(), [&](const auto& entry) {
    return !entry->inUse && IsSameText(entry->text, statement);
  });
  if (found != m_cache.end()) {
    std::rotate(m_cache.begin(), found, found + 1);
    m_cache.front()->inUse = true;
    prepared = m_cache.front()->statement;
    return SQLITE_OK;
  }
  const int rc =
      sqlite3_prepare16_v3(m_connection, text.data(), static_cast<int>(text.size() * sizeof(char16_t)),
                           SQLITE_PREPARE_PERSISTENT, &prepared, nullptr);
  if (rc != SQLITE_OK || prepared == nullptr) {
    sqlite3_finalize(prepared);
    prepared = nullptr;
    return rc != SQLITE_OK ? rc : SQLITE_ERROR;  // an empty text prepares to nothing
  }
  if (m_cache.size() >= kCacheCapacity) {
    auto unused =
        std::find_if(m_cache.rbegin(), m_cache.rend(), [](const auto& entry) { return !entry->inUse; });
    if (unused != m_cache.rend()) {
      sqlite3_finalize((*unused)->statement);
      m_cache.erase(std::next(unused).base());
    }
  }
  auto entry = std::make_unique<SCachedStatement>();
  entry->text = statement;
  entry->statement = prepared;
  entry->inUse = true;
  m_cache.insert(m_cache.begin(), std::move(entry));
  return SQLITE_OK;
}

int QVDBSQLite::Release(sqlite3_stmt* prepared) {
  // The statement's outcome is reported by reset, as finalize would report it.
  const int rc = sqlite3_reset(prepared);
  sqlite3_clear_bindings(prepared);
  for (auto& entry : m_cache) {
    if (entry->statement == prepared) entry->inUse = false;
  }
  return rc;
}

int QVDBSQLite::Run(const QVString& statement, SColumnBindings* parameters, const RowCallback& callback) {
  StartStatement();
  sqlite3_stmt* prepared = nullptr;
  const int prepareCode = Prepare(statement, prepared);
  if (prepareCode != SQLITE_OK) return prepareCode;

  // Bytes of small stream values, bound without a copy inside SQLite, so they must stay
  // where they are until the statement is released. (A list that is empty allocates
  // nothing: almost every statement has no stream value.)
  std::forward_list<QVData> streamBuffers;
  // Whatever throws while the statement runs (a row callback, an output stream, an
  // allocation while binding) must still reset it: a statement left stepping keeps its
  // lock on the file, and every other connection's write fails as "database is locked".
  const auto release = [this](sqlite3_stmt* held) { Release(held); };
  std::unique_ptr<sqlite3_stmt, decltype(release)> held(prepared, release);
  bool failed = parameters != nullptr && !BindParameters(prepared, *parameters, streamBuffers);
  int32_t row = 0;
  while (!failed) {
    const int step = sqlite3_step(prepared);
    if ((step == SQLITE_ROW || step == SQLITE_DONE) && parameters != nullptr &&
        !WriteLargeValues(*parameters)) {
      failed = true;
      break;
    }
    if (step == SQLITE_DONE) {
      if (callback && callback(prepared, -1) == -1) failed = true;
      break;
    }
    if (step != SQLITE_ROW) break;  // SQLITE_BUSY after the busy timeout included
    if (callback) {
      const int answer = callback(prepared, row++);
      if (answer == -1) failed = true;
      if (answer != 1) break;
    }
  }
  const int rc = Release(held.release());
  if (m_instructionsLeft < 0) {
    StartStatement();  // blob streams open without a statement and get the budget anew
    throw QVDBException(kBudgetExceeded);
  }
  if (rc != SQLITE_OK) return rc;
  if (failed) throw QVDBException();
  return SQLITE_OK;
}

bool QVDBSQLite::BindParameters(sqlite3_stmt* prepared, SColumnBindings& parameters,
                                std::forward_list<QVData>& streamBuffers) {
  if (sqlite3_bind_parameter_count(prepared) != static_cast<int>(parameters.size())) return false;
  for (size_t i = 0; i < parameters.size(); ++i) {
    SColumnBinding& binding = parameters[i];
    const int index = static_cast<int>(i) + 1;
    int rc = SQLITE_OK;
    if (!binding.input) {
      rc = sqlite3_bind_zeroblob(prepared, index, binding.zeroBlobSize);
    } else {
      const QVDBVariant& value = *binding.input;
      switch (value.GetValueClass()) {
        case kDBClassInteger: {
          int64_t integer = 0;
          value.GetInteger(integer);
          rc = sqlite3_bind_int64(prepared, index, integer);
          break;
        }
        case kDBClassReal: {
          double real = 0.0;
          value.GetReal(real);
          rc = sqlite3_bind_double(prepared, index, real);
          break;
        }
        case kDBClassText: {
          const QVString* text = nullptr;
          value.GetText(text);
          // Bound with its length, so units after an inner zero unit are kept.
          rc = text == nullptr ? SQLITE_MISUSE
                               : sqlite3_bind_text16(prepared, index, text->GetBuffer(),
                                                     text->GetLength() * static_cast<int>(sizeof(char16_t)),
                                                     SQLITE_STATIC);
          break;
        }
        case kDBClassBlob: {
          int32_t size = 0;
          value.GetBinarySize(size);
          const uint8_t* bytes = nullptr;
          if (IsLargeBlob(binding)) {
            rc = sqlite3_bind_zeroblob(prepared, index, size);
          } else if (value.IsStream()) {
            QVData& buffer = streamBuffers.emplace_front();
            value.ReadStream(buffer, 0, size);
            rc = sqlite3_bind_blob(prepared, index, buffer.GetBuffer(), buffer.GetSize(), SQLITE_STATIC);
          } else if (!value.GetBinary(bytes, size)) {
            rc = SQLITE_MISUSE;
          } else if (size == 0) {
            // A null pointer would bind SQL NULL; an empty value stays an empty BLOB.
            rc = sqlite3_bind_zeroblob(prepared, index, 0);
          } else {
            rc = sqlite3_bind_blob(prepared, index, bytes, size, SQLITE_STATIC);
          }
          break;
        }
        default:
          rc = sqlite3_bind_null(prepared, index);
          break;
      }
    }
    binding.result = rc == SQLITE_OK ? kBindingDone : kBindingFailed;
    if (rc != SQLITE_OK) return false;
  }
  return true;
}

bool QVDBSQLite::WriteLargeValues(SColumnBindings& parameters) {
  for (SColumnBinding& binding : parameters) {
    if (!IsLargeBlob(binding)) continue;
    binding.result = kBindingFailed;
    if (!binding.table || !binding.column) return false;
    QVDBBlobSQLite blob(m_connection);
    try {
      blob.Open(*binding.table, *binding.column, binding.rowId, false);
    } catch (const QVDBException&) {
      return false;
    }
    const QVDBVariant& value = *binding.input;
    const int32_t total = BindingValueSize(binding);
    QVData chunk;
    for (int32_t offset = 0; offset < total; offset += kQVDBLargeValueSize) {
      const int32_t length = std::min(kQVDBLargeValueSize, total - offset);
      value.ReadStream(chunk, offset, length);
      if (chunk.GetSize() != length || blob.Write(chunk.GetBuffer(), length) != length) return false;
    }
    binding.result = kBindingDone;
  }
  return true;
}

// --- reading columns -----------------------------------------------------------------

int QVDBSQLite::ReadColumns(sqlite3_stmt* prepared, int32_t row, SColumnBindings& columns) {
  if (row < 0) return 0;
  if (sqlite3_column_count(prepared) != static_cast<int>(columns.size())) return -1;
  for (size_t i = 0; i < columns.size(); ++i) {
    SColumnBinding& binding = columns[i];
    const int index = static_cast<int>(i);
    if (binding.sizeOut != nullptr) {
      *binding.sizeOut = sqlite3_column_bytes16(prepared, index);
      binding.result = kBindingDone;
      continue;
    }
    QVDBRecvVariant* output = binding.output ? &*binding.output : nullptr;
    const int32_t valueClass = output != nullptr ? output->GetValueClass() : kDBClassNull;
    // Each call into SQLite takes the connection's lock, so the type of a cell is asked
    // only where the accessor's answer cannot tell NULL from a value.
    const auto isNull = [&] { return sqlite3_column_type(prepared, index) == SQLITE_NULL; };
    binding.result = kBindingFailed;
    switch (valueClass) {
      case kDBClassInteger:
        if (isNull()) {
          binding.result = kBindingNullValue;
        } else {
          output->SetInteger(sqlite3_column_int64(prepared, index));
          binding.result = kBindingDone;
        }
        break;
      case kDBClassReal:
        if (isNull()) {
          binding.result = kBindingNullValue;
        } else {
          output->SetReal(sqlite3_column_double(prepared, index));
          binding.result = kBindingDone;
        }
        break;
      case kDBClassText: {
        // Null units mean a NULL cell, or a failed conversion of any other.
        const auto* units = static_cast<const char16_t*>(sqlite3_column_text16(prepared, index));
        if (units != nullptr) {
          output->SetText(units, sqlite3_column_bytes16(prepared, index) / 2);
          binding.result = kBindingDone;
        } else if (isNull()) {
          binding.result = kBindingNullValue;
        }
        break;
      }
      case kDBClassBlob: {
        // A value over 1 MiB is copied into the output in 1 MiB pieces. Row statements
        // read such cells through a blob stream before they select, so that SQLite never
        // holds them whole; other selects come here with the value already fetched.
        const int size = sqlite3_column_bytes(prepared, index);
        if (size > kQVDBLargeValueSize) {
          binding.result = ReadLargeValue(binding);
        } else if (size == 0) {
          // A NULL cell has no bytes either.
          if (isNull()) {
            binding.result = kBindingNullValue;
          } else {
            output->SetBinary(nullptr, 0);
            binding.result = kBindingDone;
          }
        } else if (const void* bytes = sqlite3_column_blob(prepared, index)) {
          output->SetBinary(bytes, size);
          binding.result = kBindingDone;
        }
        break;
      }
      default:
        if (isNull()) binding.result = kBindingNullValue;
        break;
    }
    if (binding.result == kBindingFailed) return -1;
  }
  return 1;
}

int32_t QVDBSQLite::ReadLargeValue(SColumnBinding& binding) {
  if (!binding.table || !binding.column) return kBindingFailed;
  QVDBBlobSQLite blob(m_connection);
  try {
    blob.Open(*binding.table, *binding.column, binding.rowId, true);
  } catch (const QVDBException&) {
    return kBindingFailed;
  }
  QVDBRecvVariant& output = *binding.output;
  output.ClearBinary();
  const int32_t total = blob.GetSize();
  std::vector<uint8_t> chunk(static_cast<size_t>(std::min(total, kQVDBLargeValueSize)));
  int32_t received = 0;
  while (received < total) {
    const int32_t length = std::min(kQVDBLargeValueSize, total - received);
    if (blob.Read(chunk.data(), length) != length) return kBindingFailed;
    output.AppendBinary(chunk.data(), length, total);
    received += length;
  }
  return kBindingDone;
}

}  // namespace Quivane
