#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "db/QVDBException.h"
#include "db/QVDBRecvVariant.h"
#include "foundation/QVData.h"
#include "foundation/QVDataStream.h"
#include "foundation/QVString.h"

namespace Quivane {
namespace {

// Every numeric target of a binding, filled with a sentinel before each delivery.
struct NumericTargets {
  int8_t i8 = 99;
  uint8_t u8 = 99;
  int16_t i16 = 99;
  uint16_t u16 = 99;
  int32_t i32 = 99;
  uint32_t u32 = 99;
  int64_t i64 = 99;
  uint64_t u64 = 99;
  float f = 99.0f;
  double d = 99.0;

  // The target of each kind 0..9, read back as a double for comparison.
  std::vector<std::pair<QVDBRecvVariant, std::function<double()>>> Bindings() {
    return {
        {QVDBRecvVariant(&i8), [this] { return double(i8); }},
        {QVDBRecvVariant(&u8), [this] { return double(u8); }},
        {QVDBRecvVariant(&i16), [this] { return double(i16); }},
        {QVDBRecvVariant(&u16), [this] { return double(u16); }},
        {QVDBRecvVariant(&i32), [this] { return double(i32); }},
        {QVDBRecvVariant(&u32), [this] { return double(u32); }},
        {QVDBRecvVariant(&i64), [this] { return double(i64); }},
        {QVDBRecvVariant(&u64), [this] { return double(u64); }},
        {QVDBRecvVariant(&f), [this] { return double(f); }},
        {QVDBRecvVariant(&d), [this] { return d; }},
    };
  }
};

TEST(QVDBRecvVariantTest, ValueClassOfEveryKindNumber) {
  const std::vector<std::pair<int32_t, int32_t>> cases = {
      {-1, 0}, {0, 1},  {1, 1},  {2, 1},  {3, 1},  {4, 1},  {5, 1},  {6, 1},  {7, 1}, {8, 2},
      {9, 2},  {10, 3}, {11, 3}, {12, 4}, {13, 4}, {14, 4}, {15, 4}, {16, 4}, {17, 0}};
  for (const auto& [kind, valueClass] : cases) {
    EXPECT_EQ(QVDBRecvVariant::GetValueClass(kind), valueClass) << "kind " << kind;
  }
}

TEST(QVDBRecvVariantTest, ConstructorsGiveTheirKind) {
  NumericTargets t;
  QVString text;
  auto sharedText = std::make_shared<QVString>();
  uint8_t buffer[4];
  QVData data;
  auto sharedData = std::make_shared<QVData>();
  QVDataStream stream;
  std::shared_ptr<QVStream> sharedStream = std::make_shared<QVDataStream>();
  auto bindings = t.Bindings();
  for (int32_t kind = 0; kind < 10; ++kind) EXPECT_EQ(bindings[kind].first.GetKind(), kind);
  EXPECT_EQ(QVDBRecvVariant(&text).GetKind(), 10);
  EXPECT_EQ(QVDBRecvVariant(&sharedText).GetKind(), 11);
  EXPECT_EQ(QVDBRecvVariant(buffer, 4u).GetKind(), 12);
  EXPECT_EQ(QVDBRecvVariant(&data).GetKind(), 13);
  EXPECT_EQ(QVDBRecvVariant(&sharedData).GetKind(), 14);
  EXPECT_EQ(QVDBRecvVariant(static_cast<QVStream*>(&stream)).GetKind(), 15);
  EXPECT_EQ(QVDBRecvVariant(&sharedStream).GetKind(), 16);
}

TEST(QVDBRecvVariantTest, ConstructorsRejectMissingTargets) {
  std::shared_ptr<QVData> empty;
  EXPECT_THROW(QVDBRecvVariant{static_cast<int*>(nullptr)}, QVDBException);
  EXPECT_THROW(QVDBRecvVariant{static_cast<QVString*>(nullptr)}, QVDBException);
  EXPECT_THROW(QVDBRecvVariant{&empty}, QVDBException);
  EXPECT_THROW(QVDBRecvVariant{static_cast<std::shared_ptr<QVData>*>(nullptr)}, QVDBException);
  EXPECT_THROW(QVDBRecvVariant(nullptr, 4u), QVDBException);
}

TEST(QVDBRecvVariantTest, SetIntegerKeepsTheLowBitsOfEachWidth) {
  struct Case {
    int64_t value;
    std::vector<double> expected;  // kinds 0..9
  };
  const double big = 4294967296.0 + 5.0;  // 2^32 + 5
  const std::vector<Case> cases = {
      {300, {44, 44, 300, 300, 300, 300, 300, 300, 300, 300}},
      {-1, {-1, 255, -1, 65535, -1, 4294967295.0, -1, 18446744073709551615.0, -1, -1}},
      {int64_t{1} << 32 | 5, {5, 5, 5, 5, 5, 5, big, big, float(big), big}},
      {-32769, {-1, 255, 32767, 32767, -32769, 4294934527.0, -32769, 18446744073709518847.0, -32769, -32769}},
  };
  for (const Case& c : cases) {
    NumericTargets t;
    auto bindings = t.Bindings();
    for (size_t kind = 0; kind < bindings.size(); ++kind) {
      bindings[kind].first.SetInteger(c.value);
      EXPECT_EQ(bindings[kind].second(), c.expected[kind]) << "value " << c.value << " kind " << kind;
    }
  }
}

TEST(QVDBRecvVariantTest, SetRealTruncatesTowardZeroThenKeepsLowBits) {
  struct Case {
    double value;
    std::vector<double> expected;  // kinds 0..9
  };
  const double max64 = 18446744073709551615.0;
  const std::vector<Case> cases = {
      {2.9, {2, 2, 2, 2, 2, 2, 2, 2, 2.9f, 2.9}},
      {-2.9, {-2, 254, -2, 65534, -2, 4294967294.0, -2, 18446744073709551614.0, -2.9f, -2.9}},
      {300.5, {44, 44, 300, 300, 300, 300, 300, 300, 300.5, 300.5}},
      // Beyond the signed range the value saturates before its low bits are taken; the
      // unsigned 64-bit target keeps values from 2^63 upward.
      {9223372036854775808.0 * 1.5,
       {-1, 255, -1, 65535, -1, 4294967295.0, 9223372036854775807.0, 13835058055282163712.0,
        float(9223372036854775808.0 * 1.5), 9223372036854775808.0 * 1.5}},
      {1e30, {-1, 255, -1, 65535, -1, 4294967295.0, 9223372036854775807.0, max64, float(1e30), 1e30}},
  };
  for (const Case& c : cases) {
    NumericTargets t;
    auto bindings = t.Bindings();
    for (size_t kind = 0; kind < bindings.size(); ++kind) {
      bindings[kind].first.SetReal(c.value);
      EXPECT_EQ(bindings[kind].second(), c.expected[kind]) << "value " << c.value << " kind " << kind;
    }
  }
}

TEST(QVDBRecvVariantTest, LargestUnsignedRoundTripsThroughTheIntegerForm) {
  uint64_t target = 0;
  QVDBRecvVariant(&target).SetInteger(-1);
  EXPECT_EQ(target, std::numeric_limits<uint64_t>::max());
}

TEST(QVDBRecvVariantTest, NumericSettersLeaveOtherKindsAlone) {
  QVString text(u"keep");
  QVData data(u8"ab", 2);
  QVDBRecvVariant textBinding(&text);
  QVDBRecvVariant dataBinding(&data);
  textBinding.SetInteger(5);
  textBinding.SetReal(5.0);
  dataBinding.SetInteger(5);
  dataBinding.SetText(u"zz", 2);
  EXPECT_EQ(text, QVString(u"keep"));
  EXPECT_EQ(data.GetSize(), 2);

  int32_t number = 7;
  QVDBRecvVariant numberBinding(&number);
  numberBinding.SetText(u"12", 2);
  numberBinding.SetBinary("x", 1);
  numberBinding.ClearBinary();
  EXPECT_EQ(number, 7);
}

TEST(QVDBRecvVariantTest, SetTextAssignsExactlyTheUnits) {
  QVString text(u"old text");
  auto shared = std::make_shared<QVString>(u"old");
  QVDBRecvVariant direct(&text);
  QVDBRecvVariant viaShared(&shared);
  const char16_t units[] = {u'a', 0, u'b', u'c'};
  direct.SetText(units, 3);
  viaShared.SetText(units + 2, 2);
  EXPECT_EQ(text.GetLength(), 3);
  EXPECT_EQ(text.View(), std::u16string_view(units, 3));
  EXPECT_EQ(*shared, QVString(u"bc"));
}

TEST(QVDBRecvVariantTest, FixedBufferTakesOnlyWhatFits) {
  const uint8_t ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  struct Case {
    uint32_t capacity;
    uint32_t received;
    int32_t copied;
  };
  const std::vector<Case> cases = {{8, 0, 0}, {9, 0, 0}, {10, 10, 10}, {16, 10, 10}};
  for (const Case& c : cases) {
    uint8_t buffer[16];
    std::memset(buffer, 0xEE, sizeof buffer);
    QVDBRecvVariant binding(buffer, c.capacity);
    binding.SetBinary(ten, 10);
    EXPECT_EQ(binding.GetReceivedCount(), c.received) << "capacity " << c.capacity;
    EXPECT_EQ(std::memcmp(buffer, ten, size_t(c.copied)), 0);
    EXPECT_EQ(buffer[c.copied], 0xEE) << "capacity " << c.capacity;
  }
}

TEST(QVDBRecvVariantTest, FixedBufferRefusesAPieceThatOverflows) {
  uint8_t buffer[6];
  std::memset(buffer, 0xEE, sizeof buffer);
  QVDBRecvVariant binding(buffer, 6u);
  binding.AppendBinary("abcd", 4, 8);
  binding.AppendBinary("efgh", 4, 8);
  EXPECT_EQ(binding.GetReceivedCount(), 4u);
  EXPECT_EQ(std::memcmp(buffer, "abcd", 4), 0);
  EXPECT_EQ(buffer[4], 0xEE);
  binding.AppendBinary("ef", 2, 8);
  EXPECT_EQ(binding.GetReceivedCount(), 6u);
  EXPECT_EQ(std::memcmp(buffer, "abcdef", 6), 0);

  binding.ClearBinary();
  EXPECT_EQ(binding.GetReceivedCount(), 0u);
  const uint8_t zeros[6] = {};
  EXPECT_EQ(std::memcmp(buffer, zeros, 6), 0);
}

TEST(QVDBRecvVariantTest, DataTargetsReceiveSetAndAppendedBytes) {
  QVData data(u8"previous", 8);
  auto shared = std::make_shared<QVData>(u8"x", 1);
  for (QVDBRecvVariant binding : {QVDBRecvVariant(&data), QVDBRecvVariant(&shared)}) {
    binding.SetBinary("abc", 3);
    binding.AppendBinary("de", 2, 100);
  }
  for (const QVData* target : {&data, shared.get()}) {
    ASSERT_EQ(target->GetSize(), 5);
    EXPECT_EQ(std::memcmp(target->GetBuffer(), "abcde", 5), 0);
    EXPECT_GE(target->GetCapacity(), 100);
  }
  QVDBRecvVariant(&data).ClearBinary();
  EXPECT_EQ(data.GetSize(), 0);
}

// A stream whose position moves with every transfer, as a file stream's does; the memory
// stream's position stays where it was set.
class MovingStream : public QVStream {
 public:
  MovingStream() : QVStream(16, true, true) {}
  void Write(const void* bytes, int32_t count) override {
    if (m_bytes.size() < m_position + count) m_bytes.resize(m_position + count);
    std::memcpy(m_bytes.data() + m_position, bytes, size_t(count));
    m_position += count;
  }
  void Read(void* destination, int32_t count) override {
    std::memcpy(destination, m_bytes.data() + m_position, size_t(count));
    m_position += count;
  }
  void Seek(uint64_t position) override { m_position = position; }
  int64_t GetPosition() override { return int64_t(m_position); }
  void SetLength(uint64_t length) override { m_bytes.resize(length); }
  int64_t GetLength() override { return int64_t(m_bytes.size()); }
  std::string Content() const { return std::string(m_bytes.begin(), m_bytes.end()); }

 private:
  std::vector<char> m_bytes;
  uint64_t m_position = 0;
};

std::string Content(QVStream& stream) {
  std::string bytes(size_t(stream.GetLength()), '\0');
  int64_t position = stream.GetPosition();
  stream.Seek(0);
  stream.Read(bytes.data(), int32_t(bytes.size()));
  stream.Seek(uint64_t(position));
  return bytes;
}

TEST(QVDBRecvVariantTest, StreamTargetsHoldExactlyTheValueFromTheirStart) {
  std::shared_ptr<QVStream> memory = std::make_shared<QVDataStream>();
  std::shared_ptr<QVStream> moving = std::make_shared<MovingStream>();
  for (std::shared_ptr<QVStream> stream : {memory, moving}) {
    stream->Write("0123456789", 10);
    stream->Seek(7);
    QVDBRecvVariant shared(&stream);
    QVDBRecvVariant direct(stream.get());
    for (QVDBRecvVariant* binding : {&shared, &direct}) {
      binding->SetBinary("abc", 3);
      EXPECT_EQ(Content(*stream), "abc");
      EXPECT_EQ(stream->GetPosition(), 0);

      binding->ClearBinary();
      EXPECT_EQ(stream->GetLength(), 0);
      binding->AppendBinary("12", 2, 6);
      binding->AppendBinary("34", 2, 6);
      binding->AppendBinary("56", 2, 6);
      EXPECT_EQ(Content(*stream), "123456");
      EXPECT_EQ(stream->GetPosition(), 0);
    }
  }
}

TEST(QVDBRecvVariantTest, NegativeByteCountsAreRefused) {
  QVData data;
  QVDBRecvVariant binding(&data);
  EXPECT_THROW(binding.SetBinary("a", -1), QVDBException);
  EXPECT_THROW(binding.AppendBinary("a", -1, 0), QVDBException);
}

}  // namespace
}  // namespace Quivane
