#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "appcore/resources/QVResource.h"
#include "buildtools/resource-writer/ResourceFileWriter.h"
#include "buildtools/resource-writer/ResourceSourceParser.h"
#include "foundation/QVDataStream.h"
#include "foundation/tests/FileTestFolder.h"

namespace QuivaneResourceTests {

// Resource bytes made by the resource writer from a text source.
inline std::string WrittenBytes(const std::string& source) {
  std::vector<uint8_t> bytes = QuivaneResourceWriter::ResourceFileWriter::Write(
      QuivaneResourceWriter::ResourceSourceParser::Parse(source, std::filesystem::path(QV_TEST_SOURCE_DIR)));
  return std::string(bytes.begin(), bytes.end());
}

// The bytes of one record made by the writer: "<type name>" { fields }.
inline std::string RecordBytes(const std::string& record) {
  QuivaneResourceWriter::ResourceSource source =
      QuivaneResourceWriter::ResourceSourceParser::Parse("group 1 { view 1 " + record + " }", ".");
  std::vector<uint8_t> bytes =
      QuivaneResourceWriter::ResourceFileWriter::EncodeRecord(*source.groups[0].items[0].record);
  return std::string(bytes.begin(), bytes.end());
}

// A memory stream holding `bytes`.
inline std::shared_ptr<Quivane::QVDataStream> MemoryStream(const std::string& bytes) {
  auto stream = std::make_shared<Quivane::QVDataStream>();
  stream->Write(bytes.data(), static_cast<int32_t>(bytes.size()));
  stream->Seek(0);
  return stream;
}

// Hand-made big-endian bytes, for layouts the writer never produces.
class Bytes {
 public:
  Bytes& U32(uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) m_bytes += static_cast<char>(value >> shift);
    return *this;
  }
  Bytes& U16(uint16_t value) {
    m_bytes += static_cast<char>(value >> 8);
    m_bytes += static_cast<char>(value);
    return *this;
  }
  Bytes& Raw(const std::string& bytes) {
    m_bytes += bytes;
    return *this;
  }
  Bytes& PadTo(size_t size) {
    m_bytes.resize(size, '\0');
    return *this;
  }
  size_t Size() const { return m_bytes.size(); }
  const std::string& Get() const { return m_bytes; }

 private:
  std::string m_bytes;
};

// A resource over a file written into `folder`.
inline std::shared_ptr<Quivane::QVResource> ResourceOver(const QuivaneFileTests::FileTestFolder& folder,
                                                         const std::string& bytes,
                                                         const std::string& name = "module") {
  folder.Write(name, bytes);
  return std::make_shared<Quivane::QVResource>(folder.Path(name));
}

}  // namespace QuivaneResourceTests
