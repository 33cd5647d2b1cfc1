#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "appcore/SPoint.h"
#include "appcore/SRect.h"
#include "appcore/SSize.h"
#include "appcore/resources/QVImportResourceStream.h"
#include "appcore/resources/tests/ResourceTestSupport.h"
#include "foundation/QVException.h"
#include "foundation/QVImportStream.h"
#include "foundation/tests/ExceptionCode.h"
#include "raster/QVRGBColor.h"

using namespace Quivane;
using namespace QuivaneResourceTests;
using Quivane::Testing::CodeOf;

namespace {

// A record with one field at position 1 whose value is `value`, declared with `offset` from
// the data area and `size`. The record ends `tail` bytes after the value.
std::string OneFieldRecord(uint16_t type, uint32_t offset, uint32_t size, const std::string& value,
                           size_t tail = 0) {
  const uint32_t data = 16 + 4 + 4 + 2 * 10;  // header, empty type name, count, two entries
  Bytes record;
  record.U32(static_cast<uint32_t>(data + value.size() + tail)).U32(16).U32(20).U32(data);
  record.U32(0);  // type name ""
  record.U32(2).U32(0).U32(0).U16(0).U32(offset).U32(size).U16(type);
  record.Raw(value).PadTo(data + value.size() + tail);
  return record.Get();
}

std::string Int32Bytes(uint32_t value) { return Bytes().U32(value).Get(); }

}  // namespace

TEST(QVImportResourceStreamTest, EveryFieldTypeReadsBack) {
  std::string bytes = RecordBytes(R"("QVSample" {
    1 int -7
    2 id 0xFFFFFFFE
    3 int64 -81985529216486896
    4 uint16 0xBEEF
    5 point -3 4
    6 size 640 -480
    7 rect -1 2 30 40
    8 color 255 128 1
    9 text "Gr\u{FC}\u{DF}e \u{1F600}"
    10 record "QVInner" { 2 int 99 }
  })");
  QVImportStream stream(MemoryStream(bytes));
  QVImportResourceStream record(stream);
  EXPECT_TRUE(record.IsTypeName(QVString("QVSample")));
  EXPECT_EQ(record.ReadInt32(1), -7);
  EXPECT_EQ(record.ReadID(2), 0xFFFFFFFEu);
  EXPECT_EQ(record.ReadInt64(3), -81985529216486896);
  EXPECT_EQ(record.ReadUInt16(4), 0xBEEF);
  SPoint point;
  record.ReadPoint(5, point);
  EXPECT_EQ(point, (SPoint{-3, 4}));
  SSize size;
  record.ReadSize(6, size);
  EXPECT_EQ(size, (SSize{640, -480}));
  SRect rect;
  record.ReadRect(7, rect);
  EXPECT_EQ(rect, (SRect{-1, 2, 30, 40}));
  QVRGBColor color;
  record.ReadColor(8, color);
  EXPECT_EQ(color.GetRed(), 0xFFFFFFFFu);
  EXPECT_EQ(color.GetGreen(), 0x80808080u);
  EXPECT_EQ(color.GetBlue(), 0x01010101u);
  QVString text;
  record.ReadText(9, text);
  EXPECT_EQ(text.ToU16String(), std::u16string(u"Gr\u00FC\u00DFe \U0001F600"));
  {
    QVImportResourceStream inner(10, record);
    EXPECT_TRUE(inner.IsTypeName(QVString("QVInner")));
    EXPECT_EQ(inner.ReadInt32(2), 99);
  }
  EXPECT_EQ(record.GetFieldType(10), 1);
}

TEST(QVImportResourceStreamTest, AbsentOrMistypedFieldsReadAsTheirDefaults) {
  std::string bytes = RecordBytes(R"("QVSample" { 1 int 5  2 id 6  3 text "x"  4 rect 1 2 3 4 })");
  QVImportStream stream(MemoryStream(bytes));
  QVImportResourceStream record(stream);
  EXPECT_EQ(record.ReadID(1), 0u) << "a type-6 field asked as type 7";
  EXPECT_EQ(record.ReadInt32(2), 0) << "a type-7 field asked as type 6";
  EXPECT_EQ(record.ReadInt32(-1), 0);
  EXPECT_EQ(record.ReadInt32(5), 0);
  EXPECT_EQ(record.ReadInt64(1), 0);
  EXPECT_EQ(record.GetFieldType(0), 0) << "the writer's filler at position 0";
  EXPECT_EQ(record.GetFieldType(5), 0);
  EXPECT_EQ(record.GetFieldType(-1), 0);
  QVString text("stale");
  record.ReadText(4, text);
  EXPECT_EQ(text.GetLength(), 0);
  SRect rect{9, 9, 9, 9};
  record.ReadRect(3, rect);
  EXPECT_EQ(rect, SRect());
  SPoint point{7, 7};
  record.ReadPoint(4, point);
  EXPECT_EQ(point, SPoint());
  QVRGBColor color = QVRGBColor::From8(1, 2, 3);
  record.ReadColor(4, color);
  EXPECT_TRUE(color.IsEqual(QVRGBColor()));
}

TEST(QVImportResourceStreamTest, EmptyFieldTableGivesDefaultsAndAnEmptyNestedRecord) {
  std::string bytes = RecordBytes(R"("QVEmpty" { })");
  QVImportStream stream(MemoryStream(bytes));
  QVImportResourceStream record(stream);
  EXPECT_EQ(record.ReadInt32(1), 0);
  stream.SetPosition(3);
  {
    QVImportResourceStream nested(1, record);
    EXPECT_EQ(nested.GetSize(), 0);
    EXPECT_EQ(nested.GetStart(), 3) << "an absent nested record sits at the stream's position";
    EXPECT_EQ(nested.GetTypeName().GetLength(), 0);
    EXPECT_EQ(nested.GetFieldCount(), 0);
    stream.SetPosition(9);
  }
  EXPECT_EQ(stream.GetPosition(), 3) << "its end is its start";
}

// The value must fit in the record: end − D − offset ≥ size.
TEST(QVImportResourceStreamTest, FieldEndingAtTheRecordsEndIsPresentAndOneByteMoreIsNot) {
  struct Case {
    uint32_t declaredSize;
    size_t tail;
    int32_t expected;
  };
  for (Case c : {Case{4, 0, 0x01020304}, Case{5, 0, 0}, Case{4, 1, 0x01020304}, Case{5, 1, 0x01020304},
                 Case{6, 1, 0}}) {
    QVImportStream stream(
        MemoryStream(OneFieldRecord(6, 0, c.declaredSize, Int32Bytes(0x01020304), c.tail) + "pad"));
    QVImportResourceStream record(stream);
    EXPECT_EQ(record.ReadInt32(1), c.expected) << "size " << c.declaredSize << ", tail " << c.tail;
  }
}

// Offsets and sizes are signed 32-bit values widened to 64 bits before the test.
TEST(QVImportResourceStreamTest, PresenceTestUsesSignExtendedOffsetsIn64Bits) {
  // A negative size always fits: the value is read from the data area.
  {
    QVImportStream stream(MemoryStream(OneFieldRecord(6, 0, 0xFFFFFFFF, Int32Bytes(77))));
    QVImportResourceStream record(stream);
    EXPECT_EQ(record.ReadInt32(1), 77);
  }
  // A negative offset points back into the record (here at the header's total size).
  {
    std::string bytes = OneFieldRecord(6, static_cast<uint32_t>(-44), 4, Int32Bytes(77));
    QVImportStream stream(MemoryStream(bytes));
    QVImportResourceStream record(stream);
    EXPECT_EQ(record.ReadInt32(1), static_cast<int32_t>(bytes.size()));
  }
  // A huge size never fits, although it wraps to a small number in 32 bits.
  {
    QVImportStream stream(MemoryStream(OneFieldRecord(6, 0x7FFFFFFF, 0x7FFFFFFF, Int32Bytes(77))));
    QVImportResourceStream record(stream);
    EXPECT_EQ(record.ReadInt32(1), 0);
  }
  // An offset before the start of the file is damaged data.
  {
    QVImportStream stream(MemoryStream(OneFieldRecord(6, 0x80000000, 0, Int32Bytes(77))));
    QVImportResourceStream record(stream);
    EXPECT_EQ(CodeOf([&] { record.ReadInt32(1); }), 1);
  }
}

TEST(QVImportResourceStreamTest, NestedRecordsShareTheStreamAndEndWhereTheirSizeSays) {
  std::string bytes = "prefix" + RecordBytes(R"("QVOuter" {
    1 int 11
    2 record "QVInner" { 1 int 21  2 record "QVDeep" { 3 text "deep" } }
    3 int 13
  })");
  QVImportStream stream(MemoryStream(bytes));
  stream.SetPosition(6);
  QVImportResourceStream outer(stream);
  int64_t innerEnd = 0;
  {
    QVImportResourceStream inner(2, outer);
    innerEnd = inner.GetStart() + inner.GetSize();
    EXPECT_GT(inner.GetStart(), outer.GetStart());
    // Interleaved reads: every read moves the one stream to an absolute position.
    EXPECT_EQ(outer.ReadInt32(3), 13);
    EXPECT_EQ(inner.ReadInt32(1), 21);
    EXPECT_EQ(outer.ReadInt32(1), 11);
    {
      QVImportResourceStream deep(2, inner);
      QVString text;
      deep.ReadText(3, text);
      EXPECT_EQ(text.ToU16String(), u"deep");
      EXPECT_EQ(outer.ReadInt32(3), 13);
    }
  }
  EXPECT_EQ(stream.GetPosition(), innerEnd);
}

// Builders see the reader only as a QVResourceRecord: nested records opened through it are
// readers over the same stream, limited in depth as the reader's own.
TEST(QVImportResourceStreamTest, BuildersOpenNestedRecordsThroughTheRecordInterface) {
  QVImportStream stream(MemoryStream(RecordBytes(R"("QVOuter" {
    1 int 11
    2 record "QVInner" { 1 text "inner"  4 id 0x10002 }
  })")));
  QVImportResourceStream reader(stream);
  QVResourceRecord& outer = reader;
  std::unique_ptr<QVResourceRecord> inner = outer.OpenRecord(2);
  EXPECT_TRUE(inner->IsTypeName(QVString("QVInner")));
  EXPECT_EQ(inner->GetFieldType(4), 7);
  EXPECT_EQ(inner->ReadID(4), 0x10002u);
  EXPECT_EQ(outer.ReadInt32(1), 11);
  QVString text;
  inner->ReadText(1, text);
  EXPECT_EQ(text.ToU16String(), u"inner");
  std::unique_ptr<QVResourceRecord> absent = outer.OpenRecord(1);
  EXPECT_EQ(absent->GetFieldType(1), 0) << "field 1 is no record: an empty one stands for it";
  EXPECT_FALSE(absent->IsTypeName(QVString("QVInner")));

  // A builder walking down field 1 for ever stops at the limit, even past the last real record.
  QVImportStream deepStream(MemoryStream(RecordBytes(R"("QVTop" { 1 record "QVLevel" { } })")));
  QVImportResourceStream top(deepStream);
  std::function<void(QVResourceRecord&)> walk = [&](QVResourceRecord& parent) {
    walk(*parent.OpenRecord(1));
  };
  EXPECT_EQ(CodeOf([&] { walk(top); }), 1);
}

TEST(QVImportResourceStreamTest, DestructorMovesTheStreamToTheRecordsEnd) {
  std::string record = RecordBytes(R"("QVA" { 1 int 1 })");
  QVImportStream stream(MemoryStream("xx" + record + "tail"));
  stream.SetPosition(2);
  {
    QVImportResourceStream reader(stream);
    reader.ReadInt32(1);
    stream.SetPosition(0);
  }
  EXPECT_EQ(stream.GetPosition(), static_cast<int64_t>(2 + record.size()));
}

TEST(QVImportResourceStreamTest, TypeNamesCompareExactly) {
  QVImportStream stream(MemoryStream(RecordBytes(R"("QVPiece" { })")));
  QVImportResourceStream record(stream);
  EXPECT_TRUE(record.IsTypeName(QVString("QVPiece")));
  EXPECT_FALSE(record.IsTypeName(QVString("qvpiece")));
  EXPECT_FALSE(record.IsTypeName(QVString("QVPiec")));
  EXPECT_FALSE(record.IsTypeName(QVString("QVPieces")));
}

TEST(QVImportResourceStreamTest, TruncatedRecordsFailWithCode1) {
  std::string bytes = RecordBytes(R"("QVSample" { 1 int 5  2 text "hello" })");
  // Cut inside the header, the type name, the field table, and the text's bytes.
  for (size_t cut : {size_t{3}, size_t{17}, size_t{26}, size_t{40}}) {
    QVImportStream stream(MemoryStream(bytes.substr(0, cut)));
    EXPECT_EQ(CodeOf([&] { QVImportResourceStream record(stream); }), 1) << "cut at " << cut;
  }
  QVImportStream stream(MemoryStream(bytes.substr(0, bytes.size() - 2)));
  QVImportResourceStream record(stream);
  QVString text;
  EXPECT_EQ(CodeOf([&] { record.ReadText(2, text); }), 1);
}

TEST(QVImportResourceStreamTest, MalformedUtf8FailsWithCode1) {
  for (const char* text : {R"(\x80)", R"(a\xFF)", R"(\xE3\x81)", R"(\xF8\x88\x80\x80\x80)"}) {
    std::string field = RecordBytes(std::string(R"("QVSample" { 1 text ")") + text + "\" }");
    QVImportStream fieldStream(MemoryStream(field));
    QVImportResourceStream record(fieldStream);
    QVString out;
    EXPECT_EQ(CodeOf([&] { record.ReadText(1, out); }), 1) << text;
    QVImportStream nameStream(MemoryStream(RecordBytes(std::string("\"") + text + "\" { }")));
    EXPECT_EQ(CodeOf([&] { QVImportResourceStream named(nameStream); }), 1) << text;
  }
}

TEST(QVImportResourceStreamTest, CountsBeyondTheStreamAreRefusedBeforeAllocating) {
  // A field table claiming 2^31 − 1 entries in a record of a few bytes.
  Bytes table;
  table.U32(40).U32(16).U32(20).U32(40).U32(0).U32(0x7FFFFFFF).PadTo(40);
  QVImportStream tableStream(MemoryStream(table.Get()));
  EXPECT_EQ(CodeOf([&] { QVImportResourceStream record(tableStream); }), 1);
  // A type name claiming 4 GiB.
  Bytes name;
  name.U32(40).U32(16).U32(20).U32(40).U32(0xFFFFFFF0).PadTo(40);
  QVImportStream nameStream(MemoryStream(name.Get()));
  EXPECT_EQ(CodeOf([&] { QVImportResourceStream record(nameStream); }), 1);
}

TEST(QVImportResourceStreamTest, NestingDeeperThanTheLimitFailsWithCode1) {
  const int levels = QVImportResourceStream::kMaxDepth + 2;
  std::string source;
  for (int i = 0; i < levels; ++i) source += "1 record \"QVLevel\" { ";
  source += "2 int 42 ";
  for (int i = 0; i < levels; ++i) source += "} ";
  QVImportStream stream(MemoryStream(RecordBytes("\"QVTop\" { " + source + "}")));
  QVImportResourceStream top(stream);
  // Opens one level after another down the chain; the limit stops the walk, which would
  // otherwise reach the integer.
  std::function<int32_t(QVImportResourceStream&, int)> walk = [&](QVImportResourceStream& parent, int left) {
    QVImportResourceStream child(1, parent);
    return left == 0 ? child.ReadInt32(2) : walk(child, left - 1);
  };
  EXPECT_EQ(CodeOf([&] { walk(top, levels); }), 1);
  QVImportStream shallowStream(MemoryStream(RecordBytes(R"("QVTop" { 1 record "QVLevel" { 2 int 42 } })")));
  QVImportResourceStream shallow(shallowStream);
  EXPECT_EQ(walk(shallow, 0), 42);
}
