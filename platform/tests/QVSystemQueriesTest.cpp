#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include "platform/posix/QVSystemQueries.h"

namespace Quivane {
namespace {

TEST(QVSystemQueriesTest, UserNameCodeWritesTwoUpperDigitsPerByte) {
  const struct {
    std::string_view name;
    const char16_t* code;
  } cases[] = {
      {"ab", u"6162"},
      {"", u""},
      {"\xC3\xA9z", u"C3A97A"},  // bytes above 127 are never sign-extended
      {"\xFF\x01", u"FF01"},
  };
  for (const auto& item : cases) {
    QVString code;
    EncodeUserNameCode(code, item.name);
    EXPECT_EQ(code, QVString(item.code)) << item.name;
  }
}

TEST(QVSystemQueriesTest, UserNameCodeIsTheEffectiveUsersName) {
  const passwd* entry = getpwuid(geteuid());
  ASSERT_NE(entry, nullptr);
  QVString expected;
  EncodeUserNameCode(expected, entry->pw_name);
  QVString code(u"stale");
  GetUserNameCode(code);
  EXPECT_EQ(code, expected);
  EXPECT_GT(code.GetLength(), 0);
}

}  // namespace
}  // namespace Quivane
