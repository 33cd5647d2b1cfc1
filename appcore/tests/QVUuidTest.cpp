#include <gtest/gtest.h>

#include <array>
#include <set>

#include "appcore/QVUuid.h"
#include "foundation/QVException.h"
#include "foundation/QVString.h"
#include "foundation/tests/ExceptionCode.h"

using Quivane::QVException;
using Quivane::QVString;
using Quivane::QVUuid;

namespace {

std::array<uint8_t, 16> Ramp() {
  std::array<uint8_t, 16> bytes{};
  for (int i = 0; i < 16; ++i) bytes[i] = static_cast<uint8_t>(i * 0x11);
  return bytes;
}

using Quivane::Testing::CodeOf;

}  // namespace

TEST(QVUuidTest, NewIdentifiersAreRandomVersion4) {
  std::set<std::array<uint8_t, 16>> seen;
  for (int i = 0; i < 64; ++i) {
    QVUuid id;
    std::array<uint8_t, 16> bytes;
    std::copy(id.GetBytes(), id.GetBytes() + 16, bytes.begin());
    EXPECT_EQ(bytes[6] >> 4, 4);
    EXPECT_EQ(bytes[8] & 0xC0, 0x80);
    seen.insert(bytes);
  }
  EXPECT_EQ(seen.size(), 64u);
  QVUuid a;
  QVUuid b;
  EXPECT_FALSE(a.IsEqual(b));
  QVUuid copy(a);
  EXPECT_TRUE(copy.IsEqual(a));
  EXPECT_EQ(a.GetSize(), 16);
}

TEST(QVUuidTest, WrongByteLengthThrowsCode2AndKeepsValue) {
  EXPECT_EQ(CodeOf([] { QVUuid id(Ramp().data(), 15); }), 2);
  EXPECT_EQ(CodeOf([] { QVUuid id(Ramp().data(), 17); }), 2);

  const auto ramp = Ramp();
  QVUuid id(ramp.data(), 16);
  const uint8_t other[20] = {1, 2, 3};
  EXPECT_THROW(id.SetBytes(other, 20), QVException);
  EXPECT_TRUE(std::equal(ramp.begin(), ramp.end(), id.GetBytes()));
  id.SetBytes(other, 16);
  EXPECT_EQ(id.GetBytes()[1], 2);
  EXPECT_EQ(id.GetBytes()[15], 0);
}

TEST(QVUuidTest, TextFormGroupsTenFourFourFourTen) {
  const auto ramp = Ramp();
  QVUuid id(ramp.data(), 16);
  QVString text;
  UuidToString(text, id);
  EXPECT_EQ(text, QVString("0011223344-5566-7788-99aa-bbccddeeff"));

  QVUuid parsed;
  UuidFromString(parsed, text);
  EXPECT_TRUE(parsed.IsEqual(id));
}

TEST(QVUuidTest, ParsingAcceptsOtherGroupingsAndCase) {
  const auto ramp = Ramp();
  const QVUuid expected(ramp.data(), 16);
  const char* texts[] = {
      "00112233-4455-6677-8899-aabbccddeeff",
      "00112233-4455-6677-8899-AABBCCDDEEFF",
      "----00112233445566778899aabbccddeeff",
  };
  for (const char* t : texts) {
    QVUuid parsed;
    UuidFromString(parsed, QVString(t));
    EXPECT_TRUE(parsed.IsEqual(expected)) << t;
  }
}

TEST(QVUuidTest, ParsingOddTexts) {
  const auto ramp = Ramp();
  QVUuid id(ramp.data(), 16);

  UuidFromString(id, QVString("00112233-4455-6677-8899-aabbccddeef"));  // 35 units
  EXPECT_TRUE(std::equal(ramp.begin(), ramp.end(), id.GetBytes()));

  UuidFromString(id, QVString("zz112233-4455-6677-8899-aabbccddeeff"));  // invalid digits count as 0
  EXPECT_EQ(id.GetBytes()[0], 0x00);
  EXPECT_EQ(id.GetBytes()[1], 0x11);

  UuidFromString(id, QVString("123456789abcdef0123456789abcdef01234"));  // 36 digits: first 32 fit
  EXPECT_EQ(id.GetBytes()[0], 0x12);
  EXPECT_EQ(id.GetBytes()[15], 0xF0);

  UuidFromString(id, QVString("1-2-3-4-5-6-7-8-9-a-b-c-d-e-f-0-1-2-"));  // 18 digits: the rest stays 0
  EXPECT_EQ(id.GetBytes()[0], 0x12);
  EXPECT_EQ(id.GetBytes()[8], 0x12);
  EXPECT_EQ(id.GetBytes()[9], 0x00);
  EXPECT_EQ(id.GetBytes()[15], 0x00);
}
