#pragma once

#include <cstdint>

#include "db/QVDBTable.h"
#include "foundation/QVString.h"

namespace Quivane {

class QVDB;

// The tag table of one tag vocabulary: one row per distinct title (compared exactly, as
// SQLite's "=" compares text), its row id being the tag id. The vocabularies differ only in
// their table's name; each has a class of its own that names it.
class QVTagTableDB {
 public:
  static constexpr int32_t kNoTag = INT32_MIN;

  virtual ~QVTagTableDB();

  int32_t FindTag(const QVString& title);
  // Finds the tag or adds a row for it; QVException 101 when neither works.
  int AddTag(int32_t* tagId, const QVString& title);
  // Leaves `title` unchanged when the row cannot be read.
  void GetTitle(QVString& title, int32_t tagId);
  bool DeleteTag(int32_t tagId);

 protected:
  // Binds the table, creating it when missing.
  QVTagTableDB(QVDB& database, const QVString& table);

 private:
  QVDBTable m_table;
};

}  // namespace Quivane
