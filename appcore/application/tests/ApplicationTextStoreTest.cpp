#include <gtest/gtest.h>

#include <cstring>

#include "appcore/application/ApplicationTextTable.h"
#include "appcore/application/ByteStringPool.h"
#include "foundation/QVException.h"

namespace Quivane {
namespace {

int16_t CodeOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const QVException& e) {
    return e.GetCode();
  }
  return 0;
}

TEST(ByteStringPoolTest, AddKeepsZeroTerminatedCopiesUntilDestroy) {
  ByteStringPool::Destroy();
  EXPECT_EQ(CodeOf([] { ByteStringPool::Get(); }), 1);
  ByteStringPool::Create();
  ByteStringPool& pool = ByteStringPool::Get();

  const uint8_t* empty = pool.Add(nullptr, 0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty[0], 0);

  char text[] = "a longer text than any inline buffer";
  const uint8_t* first = pool.Add(text, 5);
  const uint8_t* second = pool.Add(text, 5);
  EXPECT_NE(first, second);  // two copies
  text[0] = 'X';             // the kept copies do not follow the source
  std::vector<const uint8_t*> more;
  for (int i = 0; i < 100; ++i) more.push_back(pool.Add(text, static_cast<int32_t>(strlen(text))));
  EXPECT_STREQ(reinterpret_cast<const char*>(first), "a lon");
  EXPECT_STREQ(reinterpret_cast<const char*>(second), "a lon");
  EXPECT_STREQ(reinterpret_cast<const char*>(more[0]), text);
  EXPECT_EQ(empty[0], 0);

  EXPECT_EQ(CodeOf([&] { pool.Add(text, -1); }), 2);
  ByteStringPool::Destroy();
  EXPECT_EQ(CodeOf([] { ByteStringPool::Get(); }), 1);
}

TEST(ApplicationTextTableTest, UnsetKeyReadsEmptyAndSecondSetWins) {
  ApplicationTextTable::Destroy();
  QVString text(u"stale");
  EXPECT_EQ(CodeOf([&] { ApplicationTextTable::Get(1, text); }), 1);
  EXPECT_EQ(CodeOf([] { ApplicationTextTable::Set(1, QVString(u"x")); }), 1);

  ApplicationTextTable::Create();
  EXPECT_EQ(ApplicationTextTable::Get(ApplicationTextTable::ApplicationTitleKey, text), 0);
  EXPECT_EQ(text, QVString());

  ApplicationTextTable::Set(ApplicationTextTable::ApplicationTitleKey, QVString(u"First"));
  ApplicationTextTable::Set(ApplicationTextTable::ApplicationTitleKey, QVString(u"Second"));
  ApplicationTextTable::Set(7, QVString(u"Other"));
  EXPECT_EQ(ApplicationTextTable::Get(ApplicationTextTable::ApplicationTitleKey, text), 1);
  EXPECT_EQ(text, QVString(u"Second"));
  EXPECT_EQ(ApplicationTextTable::Get(7, text), 1);
  EXPECT_EQ(text, QVString(u"Other"));

  ApplicationTextTable::Destroy();
  EXPECT_EQ(CodeOf([&] { ApplicationTextTable::Get(7, text); }), 1);
}

}  // namespace
}  // namespace Quivane
