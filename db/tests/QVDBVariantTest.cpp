#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "db/QVDBException.h"
#include "db/QVDBVariant.h"
#include "foundation/QVData.h"
#include "foundation/QVDataStream.h"
#include "foundation/QVString.h"

namespace Quivane {
namespace {

TEST(QVDBVariantTest, ValueClassOfEveryKindNumber) {
  const std::vector<std::pair<int32_t, int32_t>> cases = {
      {-1, 0}, {0, 0},  {1, 1},  {2, 1},  {3, 1},  {4, 1},  {5, 1},  {6, 1},  {7, 1},  {8, 1},  {9, 2},
      {10, 2}, {11, 3}, {12, 3}, {13, 3}, {14, 4}, {15, 4}, {16, 4}, {17, 4}, {18, 4}, {19, 0}, {1000, 0}};
  for (const auto& [kind, valueClass] : cases) {
    EXPECT_EQ(QVDBVariant::GetValueClass(kind), valueClass) << "kind " << kind;
  }
}

TEST(QVDBVariantTest, ConstructorsGiveTheirKindAndClass) {
  QVString text(u"x");
  QVData data;
  QVDataStream stream;
  const uint8_t bytes[2] = {1, 2};
  struct Case {
    QVDBVariant value;
    int32_t kind;
    int32_t valueClass;
    bool isStream;
  };
  const std::vector<Case> cases = {
      {QVDBVariant(), 0, 0, false},
      {QVDBVariant(static_cast<signed char>(-1)), 1, 1, false},
      {QVDBVariant(static_cast<unsigned char>(1)), 2, 1, false},
      {QVDBVariant(static_cast<short>(-1)), 3, 1, false},
      {QVDBVariant(static_cast<unsigned short>(1)), 4, 1, false},
      {QVDBVariant(-1), 5, 1, false},
      {QVDBVariant(1u), 6, 1, false},
      {QVDBVariant(int64_t{-1}), 7, 1, false},
      {QVDBVariant(uint64_t{1}), 8, 1, false},
      {QVDBVariant(1.5f), 9, 2, false},
      {QVDBVariant(1.5), 10, 2, false},
      {QVDBVariant(&text), 11, 3, false},
      {QVDBVariant(std::make_shared<QVString>(u"y")), 12, 3, false},
      {QVDBVariant(std::shared_ptr<const QVString>(std::make_shared<QVString>(u"z"))), 13, 3, false},
      {QVDBVariant(bytes, 2u), 14, 4, false},
      {QVDBVariant(&data), 15, 4, false},
      {QVDBVariant(std::make_shared<QVData>()), 16, 4, false},
      {QVDBVariant(static_cast<QVStream*>(&stream)), 17, 4, true},
      {QVDBVariant(std::shared_ptr<QVStream>(std::make_shared<QVDataStream>())), 18, 4, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value.GetKind(), c.kind);
    EXPECT_EQ(c.value.GetValueClass(), c.valueClass) << "kind " << c.kind;
    EXPECT_EQ(c.value.IsStream(), c.isStream) << "kind " << c.kind;
  }
}

TEST(QVDBVariantTest, IntegerFormOfEveryKind) {
  QVString text(u"12");
  struct Case {
    QVDBVariant value;
    int result;
    int64_t expected;
  };
  const std::vector<Case> cases = {
      {QVDBVariant(static_cast<signed char>(-5)), 1, -5},
      {QVDBVariant(static_cast<unsigned char>(200)), 1, 200},
      {QVDBVariant(static_cast<short>(-300)), 1, -300},
      {QVDBVariant(static_cast<unsigned short>(65000)), 1, 65000},
      {QVDBVariant(std::numeric_limits<int>::min()), 1, std::numeric_limits<int32_t>::min()},
      {QVDBVariant(4000000000u), 1, 4000000000LL},
      {QVDBVariant(std::numeric_limits<int64_t>::min()), 1, std::numeric_limits<int64_t>::min()},
      // The unsigned 64-bit pattern is passed on unchanged, so the largest value reads -1.
      {QVDBVariant(std::numeric_limits<uint64_t>::max()), 1, -1},
      {QVDBVariant(uint64_t{1} << 63), 1, std::numeric_limits<int64_t>::min()},
      {QVDBVariant(-2.9f), 1, -2},
      {QVDBVariant(2.9), 1, 2},
      {QVDBVariant(-2.9), 1, -2},
      {QVDBVariant(1e30), 1, std::numeric_limits<int64_t>::max()},
      {QVDBVariant(-1e30), 1, std::numeric_limits<int64_t>::min()},
      {QVDBVariant(std::nan("")), 1, 0},
      {QVDBVariant(), 0, 0},
      {QVDBVariant(&text), 0, 0},
  };
  for (const Case& c : cases) {
    int64_t value = 77;
    EXPECT_EQ(c.value.GetInteger(value), c.result) << "kind " << c.value.GetKind();
    EXPECT_EQ(value, c.expected) << "kind " << c.value.GetKind();
  }
}

TEST(QVDBVariantTest, RealFormOfEveryKind) {
  auto data = std::make_shared<QVData>();
  struct Case {
    QVDBVariant value;
    int result;
    double expected;
  };
  const std::vector<Case> cases = {
      {QVDBVariant(static_cast<signed char>(-5)), 1, -5.0},
      {QVDBVariant(static_cast<unsigned char>(255)), 1, 255.0},
      {QVDBVariant(static_cast<short>(-2)), 1, -2.0},
      {QVDBVariant(static_cast<unsigned short>(65535)), 1, 65535.0},
      {QVDBVariant(-7), 1, -7.0},
      {QVDBVariant(4000000000u), 1, 4000000000.0},
      {QVDBVariant(int64_t{-1}), 1, -1.0},
      // Unsigned 64-bit values stay positive.
      {QVDBVariant(std::numeric_limits<uint64_t>::max()), 1, 18446744073709551616.0},
      {QVDBVariant(0.25f), 1, 0.25},
      {QVDBVariant(-1.125), 1, -1.125},
      {QVDBVariant(), 0, 0.0},
      {QVDBVariant(data), 0, 0.0},
  };
  for (const Case& c : cases) {
    double value = 77.0;
    EXPECT_EQ(c.value.GetReal(value), c.result) << "kind " << c.value.GetKind();
    EXPECT_EQ(value, c.expected) << "kind " << c.value.GetKind();
  }
}

TEST(QVDBVariantTest, TextKindsGiveTheStringTheyReferTo) {
  QVString text(u"plain");
  auto shared = std::make_shared<QVString>(u"shared");
  std::shared_ptr<const QVString> sharedConst = std::make_shared<QVString>(u"const");
  const QVString* out = nullptr;

  EXPECT_EQ(QVDBVariant(&text).GetText(out), 1);
  EXPECT_EQ(out, &text);
  EXPECT_EQ(QVDBVariant(shared).GetText(out), 1);
  EXPECT_EQ(out, shared.get());
  EXPECT_EQ(QVDBVariant(sharedConst).GetText(out), 1);
  EXPECT_EQ(out, sharedConst.get());

  EXPECT_EQ(QVDBVariant(std::shared_ptr<QVString>()).GetText(out), 0);
  EXPECT_EQ(out, nullptr);
  out = &text;
  EXPECT_EQ(QVDBVariant(5).GetText(out), 0);
  EXPECT_EQ(out, nullptr);
}

TEST(QVDBVariantTest, SharedTextOutlivesTheCallersPointer) {
  auto shared = std::make_shared<QVString>(u"kept");
  QVDBVariant value(shared);
  QVDBVariant copy(value);
  shared.reset();
  const QVString* out = nullptr;
  ASSERT_EQ(copy.GetText(out), 1);
  EXPECT_EQ(*out, QVString(u"kept"));
}

TEST(QVDBVariantTest, BinaryKindsGiveBytesAndSize) {
  const uint8_t raw[3] = {7, 8, 9};
  QVData data(raw, 3);
  auto shared = std::make_shared<QVData>(raw, 2);
  QVDataStream stream;
  stream.Write(raw, 3);

  struct Case {
    QVDBVariant value;
    int binaryResult;
    const uint8_t* bytes;
    int32_t size;
    int sizeResult;
    int32_t reportedSize;
  };
  const std::vector<Case> cases = {
      {QVDBVariant(raw, 3u), 1, raw, 3, 1, 3},
      {QVDBVariant(&data), 1, data.GetBuffer(), 3, 1, 3},
      {QVDBVariant(shared), 1, shared->GetBuffer(), 2, 1, 2},
      // An empty pointer counts as a zero-length value.
      {QVDBVariant(static_cast<const QVData*>(nullptr)), 1, nullptr, 0, 1, 0},
      {QVDBVariant(std::shared_ptr<QVData>()), 1, nullptr, 0, 1, 0},
      // Streams report their length but hand their bytes over through ReadStream only.
      {QVDBVariant(static_cast<QVStream*>(&stream)), 0, nullptr, 0, 1, 3},
      {QVDBVariant(1.0), 0, nullptr, 0, 0, 0},
      {QVDBVariant(), 0, nullptr, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const uint8_t* bytes = raw;
    int32_t size = -1;
    EXPECT_EQ(c.value.GetBinary(bytes, size), c.binaryResult) << "kind " << c.value.GetKind();
    EXPECT_EQ(bytes, c.bytes) << "kind " << c.value.GetKind();
    EXPECT_EQ(size, c.size) << "kind " << c.value.GetKind();
    int32_t reported = -1;
    EXPECT_EQ(c.value.GetBinarySize(reported), c.sizeResult) << "kind " << c.value.GetKind();
    EXPECT_EQ(reported, c.reportedSize) << "kind " << c.value.GetKind();
  }
}

TEST(QVDBVariantTest, ByteRangeConstructorRejectsWhatCannotBeRead) {
  const uint8_t raw[1] = {1};
  EXPECT_THROW(QVDBVariant(nullptr, 4u), QVDBException);
  EXPECT_THROW(QVDBVariant(raw, 0x80000000u), QVDBException);
  EXPECT_NO_THROW(QVDBVariant(nullptr, 0u));
}

TEST(QVDBVariantTest, ReadStreamTakesTheRequestedPiece) {
  const uint8_t raw[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  auto stream = std::make_shared<QVDataStream>();
  stream->Write(raw, 10);
  QVDBVariant value{std::shared_ptr<QVStream>(stream)};
  struct Case {
    int64_t offset;
    int32_t maximum;
    std::vector<uint8_t> expected;
  };
  const std::vector<Case> cases = {
      {6, 100, {6, 7, 8, 9}}, {0, 3, {0, 1, 2}}, {9, 1, {9}}, {10, 5, {}}, {12, 5, {}}, {2, 0, {}},
  };
  for (const Case& c : cases) {
    QVData data(raw, 2);
    ASSERT_EQ(value.ReadStream(data, c.offset, c.maximum), 1);
    std::vector<uint8_t> got(data.GetBuffer(), data.GetBuffer() + data.GetSize());
    EXPECT_EQ(got, c.expected) << "offset " << c.offset << " maximum " << c.maximum;
  }
}

TEST(QVDBVariantTest, ReadStreamOnOtherKindsEmptiesTheOutput) {
  const uint8_t raw[4] = {1, 2, 3, 4};
  QVData data(raw, 4);
  EXPECT_EQ(QVDBVariant(raw, 4u).ReadStream(data, 0, 4), 0);
  EXPECT_EQ(data.GetSize(), 0);
}

TEST(QVDBVariantTest, NullValueSuppliesNoForm) {
  QVDBVariant value;
  int64_t integer = 1;
  double real = 1.0;
  const QVString* text = nullptr;
  const uint8_t* bytes = nullptr;
  int32_t size = 1;
  EXPECT_EQ(value.GetValueClass(), kDBClassNull);
  EXPECT_EQ(value.GetInteger(integer), 0);
  EXPECT_EQ(value.GetReal(real), 0);
  EXPECT_EQ(value.GetText(text), 0);
  EXPECT_EQ(value.GetBinary(bytes, size), 0);
  EXPECT_EQ(value.GetBinarySize(size), 0);
  EXPECT_EQ(integer, 0);
  EXPECT_EQ(real, 0.0);
  EXPECT_EQ(size, 0);
}

}  // namespace
}  // namespace Quivane
