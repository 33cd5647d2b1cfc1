#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "foundation/QVCompactCoding.h"
#include "foundation/QVString.h"
#include "foundation/tests/ExceptionCode.h"
#include "foundation/tests/StoredBytes.h"

using Quivane::QVCompactCoding;
using Quivane::QVExportStream;
using Quivane::QVString;
using namespace StoredBytes;
using Quivane::Testing::CodeOf;

TEST(QVCompactCodingTest, IntegersUseFewestBytesAndReadBack) {
  struct Case {
    int64_t value;
    Bytes bytes;
  };
  const Case cases[] = {
      {0, {0x00}},
      {5, {0x01, 0x05}},
      {255, {0x01, 0xFF}},
      {256, {0x02, 0x01, 0x00}},
      {300, {0x02, 0x01, 0x2C}},
      {-1, {0x81, 0x01}},
      {-300, {0x82, 0x01, 0x2C}},
      {int64_t{1} << 40, {0x06, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {std::numeric_limits<int64_t>::max(), {0x08, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {std::numeric_limits<int64_t>::min(), {0x88, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Written([&](QVExportStream& out) { QVCompactCoding::WriteCompactInteger(out, c.value); }),
              c.bytes)
        << c.value;
    auto in = Reader(c.bytes);
    EXPECT_EQ(QVCompactCoding::ReadCompactInteger(*in), c.value);
    EXPECT_EQ(in->GetPosition(), static_cast<int64_t>(c.bytes.size()));
  }
}

TEST(QVCompactCodingTest, DamagedIntegersRaiseCode1) {
  const Bytes cases[] = {
      {0x09, 1, 2, 3, 4, 5, 6, 7, 8, 9},  // more than 8 bytes
      {0x89, 1, 2, 3, 4, 5, 6, 7, 8, 9},
      {0x7F},
      {0x02, 0x01},  // ends early
      {},
  };
  for (const Bytes& bytes : cases) {
    auto in = Reader(bytes);
    EXPECT_EQ(CodeOf([&] { QVCompactCoding::ReadCompactInteger(*in); }), 1);
  }
}

TEST(QVCompactCodingTest, CountsMustBeNonNegativeAndBackedByData) {
  struct Case {
    Bytes bytes;
    int64_t count;
  };  // count -1: refused with code 1
  const Case cases[] = {
      {{0x01, 0x03, 0xAA, 0xBB, 0xCC}, 3},
      {{0x00}, 0},
      {{0x81, 0x01, 0xAA}, -1},              // negative
      {{0x80}, -1},                          // a sign on zero is no count either
      {{0x01, 0x04, 0xAA, 0xBB, 0xCC}, -1},  // more items than bytes left
      {{0x04, 0x7F, 0xFF, 0xFF, 0xFF}, -1},
  };
  for (const Case& c : cases) {
    auto in = Reader(c.bytes);
    if (c.count < 0) {
      EXPECT_EQ(CodeOf([&] { QVCompactCoding::ReadCompactCount(*in); }), 1);
    } else {
      EXPECT_EQ(QVCompactCoding::ReadCompactCount(*in), c.count);
    }
  }
}

TEST(QVCompactCodingTest, StringsAreCountedUtf8) {
  struct Case {
    std::u16string text;
    Bytes bytes;
  };
  const Case cases[] = {
      {u"", {0x00}},
      {u"use", {0x01, 0x03, 'u', 's', 'e'}},
      {u"\u00E9\u20AC", {0x01, 0x05, 0xC3, 0xA9, 0xE2, 0x82, 0xAC}},
      {u"\U0001F600", {0x01, 0x04, 0xF0, 0x9F, 0x98, 0x80}},
  };
  for (const Case& c : cases) {
    const QVString text(c.text);
    EXPECT_EQ(Written([&](QVExportStream& out) { QVCompactCoding::WriteCompactString(out, text); }), c.bytes);
    QVString read("previous");
    auto in = Reader(c.bytes);
    QVCompactCoding::ReadCompactString(read, *in);
    EXPECT_EQ(read, text);
  }
}

TEST(QVCompactCodingTest, DamagedStringsRaiseCode1AndKeepTheText) {
  const Bytes cases[] = {
      {0x01, 0x01, 0xFF},  // not UTF-8
      {0x01, 0x02, 0xC3},  // count beyond the data
      {0x81, 0x01, 'a'},   // negative count
      {0x01, 0x01, 0x80},  // continuation byte in lead position
      {0x09},              // count byte over 8
  };
  for (const Bytes& bytes : cases) {
    QVString text("kept");
    auto in = Reader(bytes);
    EXPECT_EQ(CodeOf([&] { QVCompactCoding::ReadCompactString(text, *in); }), 1);
    EXPECT_EQ(text, QVString("kept"));
  }
  const char16_t loneSurrogate[] = {u'a', 0xD800};
  const QVString bad(loneSurrogate, 2);
  EXPECT_EQ(
      CodeOf([&] { Written([&](QVExportStream& out) { QVCompactCoding::WriteCompactString(out, bad); }); }),
      1);
}
