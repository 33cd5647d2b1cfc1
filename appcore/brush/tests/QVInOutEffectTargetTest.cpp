#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "appcore/brush/QVBrushEffectorRecord.h"
#include "appcore/brush/QVInOutEffectTarget.h"
#include "foundation/QVData.h"
#include "foundation/tests/ExceptionCode.h"

namespace {

using namespace Quivane;
using Quivane::Testing::CodeOf;

std::vector<uint8_t> Bytes(const QVData& data) {
  return {data.GetBuffer(), data.GetBuffer() + data.GetSize()};
}

// The bytes Python's struct module packs for a format and its values.
std::vector<uint8_t> PythonPack(const std::string& format, const std::string& values) {
  const std::string command = "python3 -c \"import struct,sys; sys.stdout.buffer.write(struct.pack('" +
                              format + "', " + values + "))\"";
  std::vector<uint8_t> bytes;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return bytes;
  for (int c = std::fgetc(pipe); c != EOF; c = std::fgetc(pipe)) bytes.push_back(static_cast<uint8_t>(c));
  EXPECT_EQ(pclose(pipe), 0);
  return bytes;
}

QVData Blob(const std::vector<uint8_t>& bytes) {
  return QVData(bytes.data(), static_cast<int32_t>(bytes.size()));
}

TEST(QVInOutEffectTargetTest, TargetsSerialiseInKeyOrderAsPythonPacksThem) {
  QVInOutEffectTarget target;
  target.AddTarget(5);
  target.SetEnabled(5, 1);
  target.SetPercent(5, 40);
  target.AddTarget(2);
  EXPECT_EQ(Bytes(*target.Serialize()), PythonPack(">9i", "12, 2, 12, 2, 0, 0, 5, 1, 40"));
  EXPECT_EQ(Bytes(*QVInOutEffectTarget().Serialize()), PythonPack(">3i", "12, 0, 12"));
}

TEST(QVInOutEffectTargetTest, LoadReadsLongerHeadersAndEntriesAndKeepsAbsentEntries) {
  QVInOutEffectTarget target;
  target.AddTarget(9);
  target.SetEnabled(9, 1);
  target.SetPercent(9, 70);
  target.AddTarget(3);
  // A 16-byte header, 16-byte entries; key 3 twice: the later one wins.
  target.Load(Blob(PythonPack(">4i8i", "16, 2, 16, -1, 3, 1, 25, -1, 3, 1, 30, -1")));
  EXPECT_EQ(target.IsEnabled(3), 1);
  EXPECT_EQ(target.GetPercent(3), 30);
  EXPECT_EQ(target.GetPercent(9), 70) << "absent from the blob: kept";
  target.Load(Blob(PythonPack(">3i", "12, 0, 12")));
  EXPECT_EQ(target.GetPercent(9), 70);
}

TEST(QVInOutEffectTargetTest, BadBlobsRaiseCodeOneAndChangeNothing) {
  QVInOutEffectTarget target;
  target.AddTarget(1);
  target.SetPercent(1, 10);
  const std::vector<std::string> bad = {
      "8, 1, 12, 1, 1, 99",   // header below 12
      "12, 1, 8, 1, 1, 99",   // entry below 12
      "12, 2, 12, 1, 1, 99",  // the second entry past the end
      "12, -1, 12, 1, 1, 99",
  };
  for (const std::string& values : bad) {
    EXPECT_EQ(CodeOf([&] { target.Load(Blob(PythonPack(">6i", values))); }), 1) << values;
    EXPECT_EQ(target.GetPercent(1), 10) << values;
    EXPECT_EQ(target.IsEnabled(1), 0) << values;
  }
  EXPECT_EQ(CodeOf([&] { target.Load(Blob(PythonPack(">2i", "12, 0"))); }), 1) << "shorter than a header";
}

TEST(QVInOutEffectTargetTest, EqualsIgnoresThePercentagesOfDisabledTargets) {
  QVInOutEffectTarget a, b;
  for (QVInOutEffectTarget* set : {&a, &b}) {
    set->AddTarget(1);
    set->AddTarget(2);
    set->SetEnabled(2, 1);
    set->SetPercent(2, 50);
  }
  a.SetPercent(1, 10);
  b.SetPercent(1, 90);
  EXPECT_TRUE(a.Equals(b));
  b.SetPercent(2, 51);
  EXPECT_FALSE(a.Equals(b));
  b.SetPercent(2, 50);
  b.AddTarget(3);
  EXPECT_FALSE(a.Equals(b));
  QVInOutEffectTarget c;
  c.Assign(a);
  EXPECT_TRUE(c.Equals(a));
  EXPECT_TRUE(a.HasEnabledTarget());
  c.SetEnabled(2, 0);
  EXPECT_FALSE(c.HasEnabledTarget());
}

TEST(QVInOutEffectTargetTest, MissingKeysReadZeroAndIgnoreWrites) {
  QVInOutEffectTarget target;
  target.SetEnabled(4, 1);
  target.SetPercent(4, 30);
  EXPECT_FALSE(target.HasTarget(4));
  EXPECT_EQ(target.IsEnabled(4), 0);
  EXPECT_EQ(target.GetPercent(4), 0);
}

TEST(QVInOutEffectTargetTest, TheEffectorsFadeGoesBothWays) {
  QVInOutEffectTarget target;
  QVBrushEffectorRecord effector;
  effector.SetFade(0.4F);
  target.SetFromEffector(7, effector);
  EXPECT_EQ(target.IsEnabled(7), 1);
  EXPECT_EQ(target.GetPercent(7), 40);
  target.SetFromEffector(8, QVBrushEffectorRecord());
  EXPECT_TRUE(target.HasTarget(8));
  EXPECT_EQ(target.IsEnabled(8), 0);
  EXPECT_EQ(target.GetPercent(8), 0);

  QVBrushEffectorRecord applied;
  target.ApplyTo(8, applied);
  EXPECT_EQ(applied.GetFlags(), 0u) << "disabled: nothing";
  target.ApplyTo(7, applied);
  EXPECT_EQ(applied.GetFlags(), QVBrushEffectorRecord::kFadeFlag);
  EXPECT_FLOAT_EQ(applied.GetFadeValue(), 0.4F);
}

}  // namespace
