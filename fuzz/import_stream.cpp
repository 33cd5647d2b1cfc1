// Reads a mix of typed values, blocks, strings and jumps through an import stream over
// the input. Every value read must equal the input's bytes at the position it came from;
// running out of data may raise QVException code 1, nothing else. The first byte picks a 16-byte or the usual
// 64 KiB buffer, so small inputs cross refills, reuse buffered bytes after a move back and take the
// large-block path.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/QVData.h"
#include "foundation/QVDataStream.h"
#include "foundation/QVException.h"
#include "foundation/QVImportStream.h"
#include "foundation/QVString.h"

using namespace Quivane;

namespace {

// A memory stream that asks its readers for a small buffer.
class SmallBufferStream : public QVStream {
 public:
  explicit SmallBufferStream(std::shared_ptr<QVDataStream> inner)
      : QVStream(16, false, true), m_inner(std::move(inner)) {}
  void Write(const void* bytes, int32_t count) override { m_inner->Write(bytes, count); }
  void Read(void* destination, int32_t count) override { m_inner->Read(destination, count); }
  void Seek(uint64_t position) override { m_inner->Seek(position); }
  int64_t GetPosition() override { return m_inner->GetPosition(); }
  void SetLength(uint64_t length) override { m_inner->SetLength(length); }
  int64_t GetLength() override { return m_inner->GetLength(); }

 private:
  std::shared_ptr<QVDataStream> m_inner;
};

class Checker {
 public:
  Checker(const uint8_t* data, size_t size, QVImportStream& reader)
      : m_data(data), m_size(size), m_reader(reader) {}

  // A value read at `position` must be the input's `width` bytes there, and the reader
  // must have moved past them.
  void ExpectValue(uint64_t value, int64_t position, int width, bool bigEndian) const {
    Expect(Fits(position, width));
    uint64_t stored = 0;
    for (int i = 0; i < width; ++i)
      stored = (stored << 8) | m_data[position + (bigEndian ? i : width - 1 - i)];
    Expect(value == stored);
    ExpectAdvanced(position, width);
  }
  void Expect(bool holds) const {
    if (!holds) std::abort();
  }
  void ExpectAdvanced(int64_t before, int64_t count) const {
    Expect(m_reader.GetPosition() == before + count);
  }
  bool Fits(int64_t position, int64_t count) const {
    return position >= 0 && position + count <= static_cast<int64_t>(m_size);
  }

  void Step(uint8_t operation, uint16_t argument) {
    int64_t at = m_reader.GetPosition();
    switch (operation % 12) {
      case 0:
        ExpectValue(m_reader.ReadUInt8(), at, 1, true);
        break;
      case 1:
        ExpectValue(m_reader.ReadUInt16(), at, 2, true);
        break;
      case 2:
        ExpectValue(m_reader.ReadUInt32(), at, 4, true);
        break;
      case 3:
        ExpectValue(static_cast<uint64_t>(m_reader.ReadInt64()), at, 8, true);
        break;
      case 4:
        ExpectValue(m_reader.ReadUInt16LE(), at, 2, false);
        break;
      case 5:
        ExpectValue(m_reader.ReadUInt32LE(), at, 4, false);
        break;
      case 6:
        ExpectValue(m_reader.ReadUInt64LE(), at, 8, false);
        break;
      case 7: {
        double value = m_reader.ReadDouble();
        uint64_t pattern;
        std::memcpy(&pattern, &value, sizeof(pattern));
        ExpectValue(pattern, at, 8, true);
        break;
      }
      case 8: {
        int32_t count = argument % 200;
        std::vector<uint8_t> block(static_cast<size_t>(count));
        m_reader.ReadBytes(block.data(), count);
        Expect(count == 0 || (Fits(at, count) && std::equal(block.begin(), block.end(), m_data + at)));
        ExpectAdvanced(at, count);
        break;
      }
      case 9:
        m_reader.SetPosition(argument % (m_size + 8));
        break;
      case 10:
        m_reader.SetPosition(std::max<int64_t>(at - argument % 40, 0));
        break;
      case 11: {
        static const char16_t* const kExpected[] = {u"", u"A", u"name"};
        QVString expected(kExpected[argument % 3]);
        bool equal = m_reader.ReadStringAndCompare(expected);
        if (equal) ExpectAdvanced(at, 4 + 2 * int64_t{expected.GetLength()});
        break;
      }
    }
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  QVImportStream& m_reader;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1 << 20)) return 0;
  auto memory = std::make_shared<QVDataStream>();
  QVData bytes(data, static_cast<int32_t>(size));
  memory->SwapData(bytes);
  std::shared_ptr<QVStream> stream = memory;
  if (data[0] & 1) stream = std::make_shared<SmallBufferStream>(memory);
  QVImportStream reader(stream);
  Checker checker(data, size, reader);
  // The script is read from the input itself: each step takes its operation and its
  // argument from the bytes at a cursor that walks the input independently of the reader.
  for (size_t cursor = 1; cursor + 2 < size && cursor < 4096; cursor += 3) {
    uint16_t argument = static_cast<uint16_t>((data[cursor + 1] << 8) | data[cursor + 2]);
    try {
      checker.Step(data[cursor], argument);
    } catch (const QVException& e) {
      if (e.GetCode() != 1) std::abort();
    }
  }
  return 0;
}
