#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>

#include "foundation/QVData.h"
#include "foundation/QVDictionary.h"
#include "foundation/QVDictionaryValue.h"
#include "foundation/QVDictionaryValueArray.h"
#include "foundation/QVString.h"
#include "foundation/tests/ExceptionCode.h"
#include "foundation/tests/StoredBytes.h"

using Quivane::QVData;
using Quivane::QVDictionary;
using Quivane::QVDictionaryValue;
using Quivane::QVDictionaryValueArray;
using Quivane::QVExportStream;
using Quivane::QVString;
using namespace StoredBytes;
using Quivane::Testing::CodeOf;

namespace {

Bytes WrittenValue(const QVDictionaryValue& value) {
  return Written([&](QVExportStream& out) { value.Write(out); });
}

QVDictionaryValue ReadValue(const Bytes& bytes) {
  QVDictionaryValue value;
  auto in = Reader(bytes);
  value.Read(*in);
  return value;
}

// An array record nesting `depth` arrays, the innermost holding one empty value.
Bytes NestedArrays(int depth) {
  Bytes record{0x10, 0x00};
  for (int i = 0; i < depth; ++i) {
    const Bytes body = Concat({TypeName(""), {0x01, 0x01}, record});
    const uint32_t n = static_cast<uint32_t>(body.size());
    record = Concat({{0x48, uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)}, body});
  }
  return record;
}

}  // namespace

TEST(QVDictionaryValueTest, RecordsOfEveryKind) {
  struct Case {
    const char* what;
    std::function<void(QVDictionaryValue&)> set;
    Bytes bytes;
  };
  const Case cases[] = {
      {"empty", [](QVDictionaryValue&) {}, {0x10, 0x00}},
      {"flag 7", [](QVDictionaryValue& v) { v.SetUInt32(7); }, {0x11, 0x01, 0x01}},
      {"flag 0", [](QVDictionaryValue& v) { v.SetUInt32(0); }, {0x11, 0x01, 0x00}},
      {"uint16", [](QVDictionaryValue& v) { v.SetUInt16(0x1234); }, {0x12, 0x02, 0x12, 0x34}},
      {"int 0", [](QVDictionaryValue& v) { v.SetInt64(0); }, {0x13, 0x00}},
      {"int 255", [](QVDictionaryValue& v) { v.SetInt64(255); }, {0x13, 0x01, 0xFF}},
      {"int -256", [](QVDictionaryValue& v) { v.SetInt64(-256); }, {0x14, 0x02, 0x01, 0x00}},
      {"int 2^40",
       [](QVDictionaryValue& v) { v.SetInt64(int64_t{1} << 40); },
       {0x13, 0x06, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {"int min",
       [](QVDictionaryValue& v) { v.SetInt64(std::numeric_limits<int64_t>::min()); },
       {0x14, 0x08, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {"double",
       [](QVDictionaryValue& v) { v.SetDouble(1.0); },
       {0x15, 0x08, 0x3F, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {"string",
       [](QVDictionaryValue& v) { v.SetString(QVString(u"A\u00E9")); },
       {0x06, 0x01, 0x03, 0x41, 0xC3, 0xA9}},
      {"data",
       [](QVDictionaryValue& v) { v.SetData(QVData("\x01\x02\x03", 3)); },
       {0x07, 0x01, 0x03, 0x01, 0x02, 0x03}},
  };
  for (const Case& c : cases) {
    QVDictionaryValue value;
    c.set(value);
    EXPECT_EQ(WrittenValue(value), c.bytes) << c.what;
    // Reading gives a value that writes the same record again.
    EXPECT_EQ(WrittenValue(ReadValue(c.bytes)), c.bytes) << c.what;
  }
}

TEST(QVDictionaryValueTest, ReadingGivesKindsAndValues) {
  uint32_t flag = 0;
  EXPECT_TRUE(ReadValue({0x11, 0x01, 0x01}).GetUInt32(flag));
  EXPECT_EQ(flag, 1u);
  uint16_t word = 0;
  EXPECT_TRUE(ReadValue({0x12, 0x02, 0xBE, 0xEF}).GetUInt16(word));
  EXPECT_EQ(word, 0xBEEF);
  struct IntCase {
    Bytes bytes;
    int64_t value;
  };
  const IntCase ints[] = {
      {{0x13, 0x00}, 0},
      {{0x13, 0x01, 0xFF}, 255},
      {{0x14, 0x02, 0x01, 0x00}, -256},
      {{0x13, 0x06, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00}, int64_t{1} << 40},
  };
  for (const IntCase& c : ints) {
    int64_t value = 99;
    EXPECT_TRUE(ReadValue(c.bytes).GetInt64(value));
    EXPECT_EQ(value, c.value);
  }
  double d = 0;
  EXPECT_TRUE(ReadValue({0x15, 0x08, 0xC0, 0x09, 0x21, 0xFB, 0x54, 0x44, 0x2D, 0x18}).GetDouble(d));
  EXPECT_DOUBLE_EQ(d, -3.141592653589793);
  QVString text;
  EXPECT_TRUE(ReadValue({0x06, 0x01, 0x02, 'o', 'k'}).GetString(text));
  EXPECT_EQ(text, QVString("ok"));
  EXPECT_EQ(ReadValue({0x10, 0x00}).GetKind(), QVDictionaryValue::kEmpty);
}

TEST(QVDictionaryValueTest, GettersConvertOnlyBetweenIntegerAndDouble) {
  QVDictionaryValue d;
  d.SetDouble(-1.9);
  int64_t i = 5;
  EXPECT_TRUE(d.GetInt64(i));
  EXPECT_EQ(i, -1);
  uint32_t u = 5;
  EXPECT_FALSE(d.GetUInt32(u));
  EXPECT_EQ(u, 0u);

  QVDictionaryValue n;
  n.SetInt64(3);
  double x = 9.0;
  EXPECT_TRUE(n.GetDouble(x));
  EXPECT_EQ(x, 3.0);
  uint16_t w = 5;
  EXPECT_FALSE(n.GetUInt16(w));
  EXPECT_EQ(w, 0);

  QVDictionaryValue s;
  s.SetString(QVString("text"));
  EXPECT_FALSE(s.GetUInt32(u));
  EXPECT_FALSE(s.GetDouble(x));
  EXPECT_EQ(x, 0.0);
  QVData data("abc", 3);
  EXPECT_FALSE(s.GetData(data));
  EXPECT_EQ(data.GetSize(), 0);

  QVString text("old");
  EXPECT_FALSE(n.GetString(text));
  EXPECT_EQ(text.GetLength(), 0);

  QVDictionary dict;
  dict.SetName(QVString("keep"));
  dict.SetUInt32(QVString("a"), 1);
  EXPECT_FALSE(n.GetDictionary(dict));
  EXPECT_TRUE(dict.HasName(QVString("keep")));
  EXPECT_FALSE(dict.GetUInt32(u, QVString("a")));
}

TEST(QVDictionaryValueTest, CopiesShareUntilOneIsSet) {
  QVDictionaryValue a;
  a.SetString(QVString("first"));
  QVDictionaryValue b = a;
  b.SetInt64(42);
  QVString text;
  EXPECT_TRUE(a.GetString(text));
  EXPECT_EQ(text, QVString("first"));
  int64_t v = 0;
  EXPECT_TRUE(b.GetInt64(v));
  EXPECT_EQ(v, 42);
  EXPECT_EQ(a.GetKind(), QVDictionaryValue::kString);
}

TEST(QVDictionaryValueTest, UnknownRecordsSurviveByteForByte) {
  Bytes wide{0x16, 0xC8};  // a one-byte length of 200 is a length, not a negative number
  wide.resize(2 + 200, 0x5A);
  const Bytes cases[] = {
      {0x1F, 0x03, 0xAA, 0xBB, 0xCC},
      {0x00, 0x01, 0x02, 0xAA, 0xBB},
      {0x0F, 0x00},
      {0x2A, 0x00, 0x03, 0x01, 0x02, 0x03},
      {0x4F, 0x00, 0x00, 0x00, 0x02, 0xAA, 0xBB},
      wide,
  };
  for (const Bytes& bytes : cases) {
    const QVDictionaryValue value = ReadValue(bytes);
    EXPECT_EQ(value.GetKind(), QVDictionaryValue::kUnknown);
    EXPECT_EQ(WrittenValue(value), bytes);
  }
}

TEST(QVDictionaryValueTest, ReaderResumesBehindTheDeclaredLength) {
  // A flag record whose length says 4: one byte is used, three are skipped.
  auto in = Reader({0x11, 0x04, 0x01, 0xAA, 0xBB, 0xCC, 0x13, 0x01, 0x07});
  QVDictionaryValue flag;
  flag.Read(*in);
  uint32_t u = 0;
  EXPECT_TRUE(flag.GetUInt32(u));
  EXPECT_EQ(u, 1u);
  EXPECT_EQ(in->GetPosition(), 6);
  QVDictionaryValue next;
  next.Read(*in);
  int64_t v = 0;
  EXPECT_TRUE(next.GetInt64(v));
  EXPECT_EQ(v, 7);
}

TEST(QVDictionaryValueTest, DamagedRecordsRaiseCode1AndKeepTheValue) {
  const Bytes cases[] = {
      {0x31, 0x00},                                      // length class 0x30
      {0x81, 0x00},                                      // length class 0x80
      {0x11, 0x00, 0x01},                                // payload runs past its length
      {0x15, 0x04, 0, 0, 0, 0, 0, 0, 0, 0},              // double longer than its record
      {0x13, 0x09, 1, 2, 3, 4, 5, 6, 7, 8, 9},           // integer over 8 bytes
      {0x07, 0x01, 0x05, 0x01},                          // length beyond the data
      {0x4F, 0xFF, 0xFF, 0xFF, 0xFF, 0x00},              // huge length, tiny data
      {0x06, 0x81, 0x01, 'a'},                           // negative compact length
      {0x06, 0x01, 0x01, 0xFF},                          // not UTF-8
      {0x12, 0x02, 0x01},                                // ends early
      {0x49, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01, 0x00},  // body runs past the record
      {},
  };
  for (const Bytes& bytes : cases) {
    QVDictionaryValue value;
    value.SetInt64(-5);
    auto in = Reader(bytes);
    EXPECT_EQ(CodeOf([&] { value.Read(*in); }), 1) << bytes.size();
    int64_t v = 0;
    EXPECT_TRUE(value.GetInt64(v));
    EXPECT_EQ(v, -5);
  }
}

TEST(QVDictionaryValueTest, ContainerLengthsArePatchedAfterTheBody) {
  QVDictionaryValueArray array;
  array.AppendString(QVString("a"));
  QVDictionaryValue value;
  value.SetArray(array);
  const Bytes body = Concat({TypeName(""), {0x01, 0x01, 0x06, 0x01, 0x01, 'a'}});
  ASSERT_EQ(body.size(), 20u);
  EXPECT_EQ(WrittenValue(value), Concat({{0x48, 0x00, 0x00, 0x00, 0x14}, body}));

  QVDictionary dict;
  dict.SetName(QVString("pos"));
  dict.SetUInt32(QVString("use"), 7);
  value.SetDictionary(dict);
  const Bytes dictBody = Concat({TypeName("pos"), {0x01, 0x01}, Text("use"), {0x11, 0x01, 0x01}});
  EXPECT_EQ(WrittenValue(value),
            Concat({{0x49, 0x00, 0x00, 0x00, static_cast<uint8_t>(dictBody.size())}, dictBody}));
}

TEST(QVDictionaryValueTest, NestingIsCappedAgainstForgedDepth) {
  QVDictionaryValueArray array;
  EXPECT_TRUE(ReadValue(NestedArrays(QVDictionaryValue::kMaxNesting)).GetArray(array));
  EXPECT_EQ(array.GetCount(), 1);

  const Bytes tooDeep = NestedArrays(QVDictionaryValue::kMaxNesting + 1);
  EXPECT_EQ(CodeOf([&] { ReadValue(tooDeep); }), 1);
  // The failure leaves no depth behind: the next document reads normally.
  EXPECT_TRUE(ReadValue(NestedArrays(QVDictionaryValue::kMaxNesting)).GetArray(array));
}
