#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace Quivane {

class QVImportStream;

// Where a directory entry's data lies: its absolute offset in the file and its size (the
// size is stored for completeness; no reader relies on it).
struct SResourceLocation {
  int32_t offset = 0;
  int32_t size = 0;
};

// One directory table of a resource file: a count, then entries of id, offset and size.
// When an id repeats, the first entry counts and the later ones are ignored.
class QVResourceIDTable {
 public:
  // Reads the table at the stream's position. QVException 1 when the count is negative or
  // larger than the entries the rest of the stream can hold (checked before allocating),
  // or when the stream ends first.
  explicit QVResourceIDTable(QVImportStream& stream);
  virtual ~QVResourceIDTable();

  // Copies the entry of `id` into `out`; QVException 2, `out` unchanged, when there is none.
  void GetLocation(SResourceLocation& out, uint32_t id) const;

  // Entries in table order, repeated ids dropped: readers that take a whole kind at once
  // (strings, records of one kind) visit the items in the order the file lists them.
  template <class Visit>
  void ForEachInTableOrder(Visit&& visit) const {
    for (uint32_t id : m_order) visit(id, m_entries.at(id));
  }

 private:
  std::map<uint32_t, SResourceLocation> m_entries;
  std::vector<uint32_t> m_order;  // the kept ids in table order
};

}  // namespace Quivane
