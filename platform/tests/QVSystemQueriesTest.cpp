#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/posix/QVFileTypeRegistry.h"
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

TEST(QVSystemQueriesTest, DisplayScaleFromTheXftResource) {
  struct Case {
    const char* resources;
    int32_t dotsPerInch;
  };
  const Case cases[] = {
      {"Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 144},
      {"Xft.dpi: 120", 120},
      {"Xft.dpi:\t96.6\n", 97},
      {"Xft.dpi:\tmany\n", 0},
      {"Xft.dpi:\t-5\n", 0},
      {"*.dpi:\t144\n", 0},
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(GetResourceDotsPerInch(c.resources), c.dotsPerInch) << c.resources;
}

TEST(QVSystemQueriesTest, ScreenResolutionComesFromTheReader) {
  int32_t x = 7, y = 7;
  SetDisplayResourceReader(nullptr);
  EXPECT_FALSE(GetScreenResolution(x, y));
  SetDisplayResourceReader([] { return std::string("Xft.hinting:\t1\n"); });
  EXPECT_FALSE(GetScreenResolution(x, y));
  SetDisplayResourceReader([] { return std::string("Xft.dpi:\t144\n"); });
  ASSERT_TRUE(GetScreenResolution(x, y));
  EXPECT_EQ(x, 144);
  EXPECT_EQ(y, 144);
  SetDisplayResourceReader(nullptr);
}

TEST(QVSystemQueriesTest, UserLanguageFromTheLocale) {
  const std::pair<const char*, int32_t> cases[] = {
      {"ja_JP.UTF-8", 1},
      {"ja_JP", 1},
      {"en_US.UTF-8", 2},
      {"zh_CN.GB18030", 3},
      {"zh_TW.UTF-8", 4},
      {"en_GB.UTF-8", 5},
      {"ja", 5},
      {"C.UTF-8", 5},
      {"", 5},
      {"en_US@euro", 2},
      {"ja_JPX", 5},
      {"zh_HK.UTF-8", 5},
  };
  for (const auto& [locale, language] : cases) EXPECT_EQ(GetLanguageOfLocale(locale), language) << locale;

  const char* saved[3];
  const char* names[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::string copies[3];
  for (int i = 0; i < 3; ++i) {
    saved[i] = std::getenv(names[i]);
    if (saved[i]) copies[i] = saved[i];
    unsetenv(names[i]);
  }
  EXPECT_EQ(ReadUserLanguage(), 5);
  setenv("LANG", "zh_TW.UTF-8", 1);
  EXPECT_EQ(ReadUserLanguage(), 4);
  setenv("LC_MESSAGES", "ja_JP.UTF-8", 1);
  EXPECT_EQ(ReadUserLanguage(), 1);
  setenv("LC_ALL", "en_US.UTF-8", 1);
  EXPECT_EQ(ReadUserLanguage(), 2);
  for (int i = 0; i < 3; ++i) {
    if (saved[i]) {
      setenv(names[i], copies[i].c_str(), 1);
    } else {
      unsetenv(names[i]);
    }
  }
}

TEST(QVSystemQueriesTest, DocumentTypeRegistration) {
  const QVString program(u"/opt/Fennivale/bin/Fennivale");
  const std::string good =
      "# written by the association helper\n"
      ".vqd=vqdFile\n"
      "vqdFile\\shell\\open\\command=/opt/Fennivale/bin/Fennivale \"%1\"\n"
      "vqdFile\\DefaultIcon=/opt/Fennivale/bin/Fennivale,2\n";
  const auto registered = [&](const std::string& text, const char16_t* extension = u"vqd", int32_t icon = 2) {
    return IsDocumentTypeRegisteredIn(QVFileTypeRegistry::Parse(text), program, QVString(extension), icon);
  };
  EXPECT_TRUE(registered(good));
  EXPECT_FALSE(registered(good, u"vqd", 3));
  EXPECT_FALSE(registered(good, u"png"));
  // Letter case does not count, in keys and values, full-width letters included.
  EXPECT_TRUE(
      registered(".VQD=VQDfile\nvqdfile\\SHELL\\open\\command=/OPT/fennivale/bin/Fennivale %1\n"
                 "VQDFILE\\defaulticon=/opt/Fennivale/bin/Fennivale,2\r\n"));
  EXPECT_TRUE(IsDocumentTypeRegisteredIn(
      QVFileTypeRegistry::Parse(
          ".ｖqd=ｖqdFile\nＶqdFile\\shell\\open\\command=/Ａ %1\nｖqdFile\\DefaultIcon=/Ａ,2\n"),
      QVString(u"/ａ"), QVString(u"Ｖqd"), 2));
  // Any other difference does.
  EXPECT_FALSE(
      registered(".vqd=vqdFile\nvqdFile\\shell\\open\\command=/opt/Fennivale/bin/Fennivale  %1\n"
                 "vqdFile\\DefaultIcon=/opt/Fennivale/bin/Fennivale,2\n"));
  EXPECT_FALSE(
      registered(".vqd=vqdFile\nvqdFile\\shell\\open\\command=\"/opt/Fennivale/bin/Fennivale\" %1\n"
                 "vqdFile\\DefaultIcon=/opt/Fennivale/bin/Fennivale,2\n"));
  // Each missing entry fails; the later of two lines holds.
  EXPECT_FALSE(registered(good.substr(0, good.find("vqdFile\\DefaultIcon"))));
  EXPECT_FALSE(registered(good + ".vqd=otherFile\n"));
  EXPECT_TRUE(registered(".vqd=otherFile\n" + good));
  EXPECT_FALSE(registered(""));
}

TEST(QVSystemQueriesTest, DocumentTypeRegistrationReadsTheUsersSettingsFolder) {
  char pattern[] = "/tmp/qv-registry-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path folder = pattern;
  const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = savedConfig ? savedConfig : "";
  setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  EXPECT_EQ(QVFileTypeRegistry::GetPath(), (folder / "fennivale/registry/classes").string());
  EXPECT_FALSE(IsDocumentTypeRegistered(QVString("vqd"), 2));
  // The program is this test: its path read apart from the code under test.
  const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
  std::filesystem::create_directories(folder / "fennivale/registry");
  std::ofstream(folder / "fennivale/registry/classes")
      << ".vqd=vqdFile\nvqdFile\\shell\\open\\command=\"" << program << "\"\n"
      << "vqdFile\\DefaultIcon=" << program << ",2\n";
  EXPECT_FALSE(IsDocumentTypeRegistered(QVString("vqd"), 2));  // the command lacks its argument
  std::ofstream(folder / "fennivale/registry/classes")
      << ".vqd=vqdFile\nvqdFile\\shell\\open\\command=" << program << " \"%1\"\n"
      << "vqdFile\\DefaultIcon=" << program << ",2\n";
  EXPECT_TRUE(IsDocumentTypeRegistered(QVString("vqd"), 2));
  if (savedConfig) {
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace Quivane
