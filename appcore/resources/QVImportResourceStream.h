#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "appcore/records/QVResourceRecord.h"
#include "foundation/QVString.h"

namespace Quivane {

class QVImportStream;
class QVRGBColor;
struct SPoint;
struct SRect;
struct SSize;

// Reader of one structured record of a resource file: a header (total size, offsets of the
// type name, the field table and the data area, all relative to the record's start S), the
// type name and a table of typed fields addressed by position. Every read moves the shared
// import stream to an absolute position, so fields, and the fields of nested records, may
// be read in any order. A field that is absent, of another type or reaching past the
// record's end reads as its type's default without an error.
//
// The file comes from disk, so the reader refuses what would exhaust memory or the stack:
// a field table or text longer than the bytes left in the stream, and records nested deeper
// than kMaxDepth, raise QVException 1, as does reading past the end of the stream.
class QVImportResourceStream : public QVResourceRecord {
 public:
  static constexpr int32_t kMaxDepth = 64;

  // Reads the record starting at the stream's position.
  explicit QVImportResourceStream(QVImportStream& stream);
  // The record held in the parent's type-1 field at `position`; when that field is not
  // present, an empty record at the stream's current position.
  QVImportResourceStream(int32_t position, QVImportResourceStream& parent);
  // Moves the stream to the record's end, where a writer may place what follows it.
  ~QVImportResourceStream() override;

  QVImportResourceStream(const QVImportResourceStream&) = delete;
  QVImportResourceStream& operator=(const QVImportResourceStream&) = delete;

  // Exact, case-sensitive comparison with the record's type name.
  bool IsTypeName(const QVString& name) const override;
  // 0 for a position outside the table.
  uint16_t GetFieldType(int32_t position) const override;

  int32_t ReadInt32(int32_t position) override;
  uint32_t ReadID(int32_t position) override;
  int64_t ReadInt64(int32_t position);
  uint16_t ReadUInt16(int32_t position) override;
  void ReadPoint(int32_t position, SPoint& out);
  void ReadSize(int32_t position, SSize& out);
  void ReadRect(int32_t position, SRect& out) override;
  void ReadColor(int32_t position, QVRGBColor& out);
  // Raises QVException 1 for bytes that are not UTF-8; `out` is emptied when absent.
  void ReadText(int32_t position, QVString& out) override;
  // The nested record of a type-1 field, as the constructor from a parent reads it.
  std::unique_ptr<QVResourceRecord> OpenRecord(int32_t position) override;

  const QVString& GetTypeName() const { return m_typeName; }
  int32_t GetFieldCount() const { return static_cast<int32_t>(m_fields.size()); }
  int64_t GetStart() const { return m_start; }
  int32_t GetSize() const { return m_size; }

  // A 4-byte byte length and that many bytes of UTF-8 at the stream's position, as texts
  // are stored everywhere in a resource file. QVException 1 for a length beyond the
  // stream's end or bytes that are not UTF-8.
  static void ReadUTF8(QVImportStream& stream, QVString& out);

 private:
  enum : uint16_t {
    kTypeRecord = 1,
    kTypeInt32 = 6,
    kTypeID = 7,
    kTypeInt64 = 8,
    kTypeUInt16 = 13,
    kTypePoint = 14,
    kTypeSize = 15,
    kTypeRect = 16,
    kTypeColor = 18,
    kTypeText = 20,
  };
  struct SField {
    int32_t offset;
    int32_t size;
    uint16_t type;
  };

  void ReadRecord(int32_t depth);
  void ReadFieldTable(int64_t position);
  // Moves the stream to the field's value and answers true when it is present.
  bool SeekField(int32_t position, uint16_t type);

  QVImportStream* m_stream;
  int64_t m_start;
  int32_t m_size = 0;
  int64_t m_dataStart;
  QVString m_typeName;
  std::vector<SField> m_fields;
  int32_t m_depth = 0;
};

}  // namespace Quivane
