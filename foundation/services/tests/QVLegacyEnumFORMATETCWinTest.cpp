#include <gtest/gtest.h>

#include <vector>

#include "foundation/services/QVLegacyEnumFORMATETCWin.h"

using namespace Quivane;
using Quivane::Legacy::QVLegacyEnumFORMATETCWin;

namespace {

std::vector<SFormatEtc> Formats(std::initializer_list<uint16_t> numbers) {
  std::vector<SFormatEtc> formats;
  for (uint16_t n : numbers) formats.push_back(SFormatEtc{n, nullptr, 1, -1, 1});
  return formats;
}

}  // namespace

TEST(QVLegacyEnumFORMATETCWin, HandsOutTheRestThenReportsTheEnd) {
  QVLegacyEnumFORMATETCWin* e = QVLegacyEnumFORMATETCWin::Create(Formats({13, 1, 15}));
  SFormatEtc out[4] = {};
  uint32_t fetched = 99;
  EXPECT_EQ(e->Next(2, out, &fetched), kResultOk);
  EXPECT_EQ(fetched, 2u);
  EXPECT_EQ(out[1].format, 1);
  EXPECT_EQ(e->Next(4, out, &fetched), kResultOk);
  EXPECT_EQ(fetched, 1u);
  EXPECT_EQ(out[0].format, 15);
  EXPECT_EQ(e->Next(1, out, &fetched), kResultFalse);
  EXPECT_EQ(fetched, 0u);
  EXPECT_EQ(e->Next(1, out, nullptr), kResultFalse);
  EXPECT_EQ(e->Skip(1), kResultFalse);
  EXPECT_EQ(e->Reset(), kResultOk);
  EXPECT_EQ(e->Skip(2), kResultOk);
  EXPECT_EQ(e->Next(1, out, nullptr), kResultOk);
  EXPECT_EQ(out[0].format, 15);
  EXPECT_EQ(e->Release(), 0u);
}

TEST(QVLegacyEnumFORMATETCWin, AnEmptyListAnswersFalseAtOnce) {
  QVLegacyEnumFORMATETCWin* e = QVLegacyEnumFORMATETCWin::Create({});
  SFormatEtc out{};
  uint32_t fetched = 5;
  EXPECT_EQ(e->Next(1, &out, &fetched), kResultFalse);
  EXPECT_EQ(fetched, 0u);
  EXPECT_EQ(e->Skip(1), kResultFalse);
  e->Release();
}

TEST(QVLegacyEnumFORMATETCWin, ACloneContinuesIndependently) {
  QVLegacyEnumFORMATETCWin* e = QVLegacyEnumFORMATETCWin::Create(Formats({13, 1, 15}));
  e->Skip(1);
  QVLegacyEnumFORMATETCWin* c = nullptr;
  ASSERT_EQ(e->Clone(&c), kResultOk);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(e->Clone(nullptr), kResultPointer);
  SFormatEtc out{};
  e->Next(1, &out, nullptr);
  EXPECT_EQ(out.format, 1);
  e->Next(1, &out, nullptr);
  EXPECT_EQ(out.format, 15);
  c->Next(1, &out, nullptr);
  EXPECT_EQ(out.format, 1);  // the clone did not move with the original
  EXPECT_EQ(c->AddRef(), 2u);
  EXPECT_EQ(c->Release(), 1u);
  EXPECT_EQ(c->Release(), 0u);
  EXPECT_EQ(e->Release(), 0u);
}
