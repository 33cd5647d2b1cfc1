#pragma once

#include <cstdint>
#include <vector>

#include "db/QVDBTable.h"
#include "db/catalog/STagElementPair.h"
#include "foundation/QVString.h"

namespace Quivane {

class QVDB;

// The map table of one tag vocabulary: one row per pair of a tag and a tagged element.
// The vocabularies differ only in their table's name; each has a class of its own that
// names it.
class QVTagElementMapTableDB {
 public:
  virtual ~QVTagElementMapTableDB();

  // Finds the row of exactly this pair or adds one; QVException 101 when neither works.
  int AddMapping(int32_t* rowId, const STagElementPair& pair);
  void RemoveElement(int32_t elementId);
  void RemoveMapping(int32_t tagId, int32_t elementId);
  // The output is emptied first; a row whose id cannot be read is left out.
  void ListByTag(std::vector<STagElementPair>& pairs, int32_t tagId);
  void ListByElement(std::vector<STagElementPair>& pairs, int32_t elementId);

 protected:
  // Binds the table, creating it when missing.
  QVTagElementMapTableDB(QVDB& database, const QVString& table);

 private:
  void SetPairConditions(int32_t tagId, int32_t elementId);
  // Every row selected by "<keyColumn> = key", with the other id read from `otherColumn`.
  void List(std::vector<STagElementPair>& pairs, const QVString& keyColumn, int32_t key,
            const QVString& otherColumn, bool keyIsTag);

  QVDBTable m_table;
};

}  // namespace Quivane
