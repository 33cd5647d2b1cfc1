#pragma once

// Helpers of the tests of stored forms: write through an export stream into memory and
// read hand-made byte fixtures back through an import stream.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "foundation/QVData.h"
#include "foundation/QVDataStream.h"
#include "foundation/QVExportStream.h"
#include "foundation/QVImportStream.h"

namespace StoredBytes {

using Bytes = std::vector<uint8_t>;

inline Bytes Written(const std::function<void(Quivane::QVExportStream&)>& write) {
  auto stream = std::make_shared<Quivane::QVDataStream>();
  {
    Quivane::QVExportStream out(stream);
    write(out);
    out.Flush();
  }
  const uint8_t* start = stream->GetBuffer();
  return Bytes(start, start + stream->GetLength());
}

// A reader over a copy of the bytes; the reader keeps the stream alive.
inline std::unique_ptr<Quivane::QVImportStream> Reader(const Bytes& bytes) {
  auto stream = std::make_shared<Quivane::QVDataStream>();
  Quivane::QVData data(bytes.data(), static_cast<int32_t>(bytes.size()));
  stream->SwapData(data);
  return std::make_unique<Quivane::QVImportStream>(stream);
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A compact string of ASCII text shorter than 256 bytes: its byte count as a compact
// integer (00, or 01 and the count) and the bytes.
inline Bytes Text(const std::string& text) {
  Bytes bytes = text.empty() ? Bytes{0x00} : Bytes{0x01, static_cast<uint8_t>(text.size())};
  bytes.insert(bytes.end(), text.begin(), text.end());
  return bytes;
}

// The attribute list that opens every stored container: one "typename" holding `name`.
inline Bytes TypeName(const std::string& name) {
  return Concat({{0x01, 0x01}, Text("typename"), {0x06}, Text(name)});
}

}  // namespace StoredBytes
