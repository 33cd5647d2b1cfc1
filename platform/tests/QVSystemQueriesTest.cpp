#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <fstream>
#include <string>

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

TEST(QVSystemQueriesTest, ReleaseTextsGiveThreeNumbers) {
  const struct {
    std::string_view release;
    bool read;
    uint32_t major, minor, build;
  } cases[] = {
      {"6.1.0-18-amd64", true, 6, 1, 0},
      {"5.15.133.1-microsoft-standard-WSL2", true, 5, 15, 133},
      {"6", true, 6, 0, 0},
      {"6.8-rc1", true, 6, 8, 0},
      {"", false, 0, 0, 0},
      {"linux", false, 0, 0, 0},
      {"99999999999.1", false, 0, 0, 0},  // too large for 32 bits
  };
  for (const auto& item : cases) {
    uint32_t major = 7, minor = 7, build = 7;
    EXPECT_EQ(item.read, ParseOSRelease(item.release, major, minor, build)) << item.release;
    EXPECT_EQ(item.major, major) << item.release;
    EXPECT_EQ(item.minor, minor) << item.release;
    EXPECT_EQ(item.build, build) << item.release;
  }
}

TEST(QVSystemQueriesTest, OSVersionIsTheRunningKernels) {
  // The kernel's own record of its release, read apart from uname.
  std::ifstream file("/proc/sys/kernel/osrelease");
  std::string release;
  ASSERT_TRUE(std::getline(file, release));
  uint32_t major = 0, minor = 0, build = 0;
  ASSERT_TRUE(GetOSVersion(major, minor, build));
  EXPECT_EQ(release.rfind(std::to_string(major) + "." + std::to_string(minor) + ".", 0), 0u) << release;
  EXPECT_GT(major, 0u);
}

}  // namespace
}  // namespace Quivane
