#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "buildtools/resource-writer/ResourceSource.h"

namespace QuivaneResourceWriter {

// Lays a resource source out as the bytes of a resource file: the top-level directory at
// offset 0, then the group table, then each group (its kind table, each kind's item table
// and the items), then the command table and the module-information reference. Directory
// entries carry the byte length of what they name; items of a group stand in kind order.
class ResourceFileWriter {
 public:
  class Error : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  // Throws Error when the file would reach 2^31 bytes, beyond which offsets cannot point.
  static std::vector<uint8_t> Write(const ResourceSource& source);
  // A structured record on its own; every offset in it is relative to its first byte.
  static std::vector<uint8_t> EncodeRecord(const ResourceRecord& record);

 private:
  explicit ResourceFileWriter(std::vector<uint8_t>& out) : m_out(out) {}

  size_t ReserveTable(size_t count);
  void SetEntry(size_t table, size_t entry, uint32_t id, size_t offset, size_t size);
  void WriteGroup(const ResourceGroup& group, size_t groupTable, size_t entry);
  size_t Append(const std::vector<uint8_t>& bytes);

  std::vector<uint8_t>& m_out;
};

}  // namespace QuivaneResourceWriter
