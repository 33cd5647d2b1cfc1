#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "foundation/QVData.h"

// Record records written and read byte by byte in the stored little-endian layout, so the tests
// check the lists without going through the code under test.
namespace RunRecordBytes {

struct Record {
  int32_t start = 0;
  int32_t length = 0;
  int32_t joinable = 1;
  std::vector<uint8_t> payload = {1, 0};

  friend bool operator==(const Record&, const Record&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Record& run) {
    out << "{" << run.start << ", " << run.length << ", j" << run.joinable << ", [";
    for (uint8_t b : run.payload) out << int(b) << " ";
    return out << "]}";
  }
};

inline void Put32(std::vector<uint8_t>& out, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

inline int32_t Get32(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                              uint32_t(p[3]) << 24);
}

inline std::vector<uint8_t> Bytes(const std::vector<Record>& runs) {
  std::vector<uint8_t> out;
  for (const Record& run : runs) {
    Put32(out, run.start);
    Put32(out, run.length);
    Put32(out, run.joinable);
    Put32(out, static_cast<int32_t>(run.payload.size()));
    out.insert(out.end(), run.payload.begin(), run.payload.end());
  }
  return out;
}

inline Quivane::QVData List(const std::vector<Record>& runs) {
  const std::vector<uint8_t> bytes = Bytes(runs);
  return Quivane::QVData(bytes.data(), static_cast<int32_t>(bytes.size()));
}

// Every record of a well-formed list; a list that does not divide into records fails the caller's
// comparison through a record with length -1.
inline std::vector<Record> Runs(const Quivane::QVData& list) {
  std::vector<Record> runs;
  const uint8_t* p = list.GetBuffer();
  int32_t at = 0;
  while (at + 16 <= list.GetSize()) {
    const int32_t size = Get32(p + at + 12);
    if (size <= 0 || at + 16 + size > list.GetSize()) break;
    runs.push_back({Get32(p + at), Get32(p + at + 4), Get32(p + at + 8),
                    std::vector<uint8_t>(p + at + 16, p + at + 16 + size)});
    at += 16 + size;
  }
  if (at != list.GetSize()) runs.push_back({0, -1, 0, {}});
  return runs;
}

inline std::vector<uint8_t> Value16(uint16_t value) {
  return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
}

}  // namespace RunRecordBytes
