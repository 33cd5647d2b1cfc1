#pragma once

#include <map>
#include <memory>
#include <utility>
#include <variant>

#include "appcore/records/QVResourceRecord.h"

namespace Quivane {

// A structured resource record held in memory, for tests of the builders that read
// records: fields are set by position with their type, and reads follow the record
// rules (a missing or differently typed field reads as its default).
class MemoryResourceRecord : public QVResourceRecord {
 public:
  explicit MemoryResourceRecord(const char* typeName = "") : m_typeName(typeName) {}

  MemoryResourceRecord& SetInt32(int32_t position, int32_t value) { return Set(position, value); }
  MemoryResourceRecord& SetID(int32_t position, uint32_t value) { return Set(position, value); }
  MemoryResourceRecord& SetUInt16(int32_t position, uint16_t value) { return Set(position, value); }
  MemoryResourceRecord& SetRect(int32_t position, const SRect& value) { return Set(position, value); }
  MemoryResourceRecord& SetText(int32_t position, const char* value) {
    return Set(position, QVString(value));
  }
  MemoryResourceRecord& SetRecord(int32_t position, MemoryResourceRecord value) {
    return Set(position, std::make_shared<MemoryResourceRecord>(std::move(value)));
  }

  bool IsTypeName(const QVString& name) const override { return name == m_typeName; }
  // The table reaches to the highest position set; positions left out inside it stand for
  // entries of a type no reader asks for (code 2).
  uint16_t GetFieldType(int32_t position) const override {
    if (position < 0 || m_fields.empty() || position > m_fields.rbegin()->first) return 0;
    const auto found = m_fields.find(position);
    if (found == m_fields.end()) return 2;
    static constexpr uint16_t kCodes[] = {6, 7, 13, 16, 20, 1};  // in the order of the variant's types
    return kCodes[found->second.index()];
  }
  int32_t ReadInt32(int32_t position) override { return Read<int32_t>(position); }
  uint32_t ReadID(int32_t position) override { return Read<uint32_t>(position); }
  uint16_t ReadUInt16(int32_t position) override { return Read<uint16_t>(position); }
  void ReadRect(int32_t position, SRect& out) override { out = Read<SRect>(position); }
  void ReadText(int32_t position, QVString& out) override { out = Read<QVString>(position); }
  std::unique_ptr<QVResourceRecord> OpenRecord(int32_t position) override {
    const auto nested = Read<std::shared_ptr<MemoryResourceRecord>>(position);
    return nested ? std::make_unique<MemoryResourceRecord>(*nested)
                  : std::make_unique<MemoryResourceRecord>();
  }

 private:
  using Field =
      std::variant<int32_t, uint32_t, uint16_t, SRect, QVString, std::shared_ptr<MemoryResourceRecord>>;

  template <typename T>
  MemoryResourceRecord& Set(int32_t position, T value) {
    m_fields[position] = Field(std::in_place_type<T>, std::move(value));
    return *this;
  }
  template <typename T>
  T Read(int32_t position) const {
    const auto found = m_fields.find(position);
    if (found == m_fields.end() || !std::holds_alternative<T>(found->second)) return T();
    return std::get<T>(found->second);
  }

  QVString m_typeName;
  std::map<int32_t, Field> m_fields;
};

}  // namespace Quivane
