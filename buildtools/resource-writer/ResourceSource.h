#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QuivaneResourceWriter {

struct ResourceRecord;

// One entry of a record's field table: a value already in its stored bytes, or a nested
// record (type 1) that the writer encodes in place.
struct ResourceField {
  int32_t position = 0;
  uint16_t type = 0;
  std::vector<uint8_t> value;
  std::shared_ptr<ResourceRecord> record;
};

struct ResourceRecord {
  std::string typeName;
  std::vector<ResourceField> fields;  // in source order; positions are unique
};

// An item of a group: the bytes of a string or image item, or a structured record.
struct ResourceItem {
  uint32_t kind = 0;
  uint32_t index = 0;
  std::vector<uint8_t> bytes;
  std::shared_ptr<ResourceRecord> record;
};

struct ResourceGroup {
  uint32_t number = 0;
  std::vector<ResourceItem> items;
};

struct ResourceCommand {
  std::string owner;
  std::string name;
};

// Everything one resource file holds, as read from its text source.
struct ResourceSource {
  std::vector<ResourceGroup> groups;
  std::optional<std::vector<ResourceCommand>> commands;
  std::optional<uint32_t> moduleInfo;
};

}  // namespace QuivaneResourceWriter
