#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/QVFilePath.h"
#include "foundation/QVString.h"
#include "foundation/tests/ExceptionCode.h"
#include "foundation/tests/FileTestFolder.h"

using namespace Quivane;
using Quivane::Testing::CodeOf;
using QuivaneFileTests::Utf8;

namespace {

QVString Q(const char* text) { return QVString(text); }

using TextFunction = void (*)(QVString&, const QVString&);

struct TextCase {
  const char* input;
  const char* expected;  // nullptr: the function throws `code`
  int code;
};

void ExpectTextCases(TextFunction function, const std::vector<TextCase>& cases, bool fileKind = true) {
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.input);
    QVString out("untouched");
    if (c.expected) {
      function(out, Q(c.input));
      EXPECT_EQ(Utf8(out), c.expected);
    } else {
      bool isFile = false;
      EXPECT_EQ(CodeOf([&] { function(out, Q(c.input)); }, &isFile), c.code);
      EXPECT_EQ(isFile, fileKind);
    }
  }
}

}  // namespace

TEST(QVFilePath, IsRootPathFollowsDriveServerAndSystemRootRules) {
  struct Case {
    const char* path;
    bool root;
  } cases[] = {{"C:", true},    {"c:\\", true},     {"C:\\a", false},     {"C", false},
               {"", false},     {"\\\\host", true}, {"\\\\host\\", true}, {"\\\\host\\share", false},
               {"\\\\", false}, {"\\", true},       {"\\home", false},    {"1:", false},
               {"a\\b", false}, {"C:/", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsRootPath(Q(c.path)), c.root) << c.path;
    EXPECT_EQ(QVString::IsRootPath(Q(c.path)), c.root) << c.path;
  }
}

TEST(QVFilePath, GetRootPathTakesDriveServerOrSystemRoot) {
  ExpectTextCases(GetRootPath, {{"c:", "c:\\", 0},
                                {"D:\\x\\y", "D:\\", 0},
                                {"\\\\host\\share\\x", "\\\\host\\", 0},
                                {"\\\\host", "\\\\host", 0},
                                {"\\home\\x", "\\", 0},
                                {"a\\b", nullptr, 303},
                                {"", nullptr, 303}});
  ExpectTextCases(QVString::GetRootPath, {{"\\\\host\\share\\x", "\\\\host\\", 0}, {"x", nullptr, 303}});
}

TEST(QVFilePath, GetFolderPathIgnoresTrailingBackslash) {
  ExpectTextCases(GetFolderPath, {{"C:\\a\\b", "C:\\a", 0},
                                  {"C:\\a\\b\\", "C:\\a", 0},
                                  {"C:\\a", "C:", 0},
                                  {"\\home\\x", "\\home", 0},
                                  {"\\home", "\\", 0},
                                  {"\\home\\", "\\", 0},
                                  {"\\\\host\\share", "\\\\host", 0},
                                  {"C:\\", nullptr, 303},
                                  {"\\", nullptr, 303},
                                  {"name", nullptr, 303},
                                  {"name\\", nullptr, 303}});
  EXPECT_EQ(GetFolderPathLength(Q("C:\\a\\b")), 4);
  EXPECT_EQ(GetFolderPathLength(Q("\\home")), 1);
  EXPECT_EQ(CodeOf([] { GetFolderPathLength(Q("C:")); }), 303);
}

TEST(QVFilePath, FileNameTitleAndExtension) {
  ExpectTextCases(GetFileNameFromPath, {{"C:\\a\\b\\", "b", 0},
                                        {"C:\\", "C:\\", 0},
                                        {"C:\\a\\b.txt", "b.txt", 0},
                                        {"plain", "plain", 0},
                                        {"\\home\\x", "x", 0}});
  ExpectTextCases(GetFileTitle, {{"C:\\a\\b.tar.gz", "b.tar", 0},
                                 {"C:\\a\\.hidden", "", 0},
                                 {"C:\\a\\noext", "noext", 0},
                                 {"C:\\", nullptr, 203},
                                 {"\\\\host", nullptr, 203}});
  ExpectTextCases(
      GetFileExtension,
      {{"C:\\a\\b.tar.gz", "gz", 0}, {"C:\\a.b\\c", "", 0}, {"C:\\a\\b.", "", 0}, {"c:", nullptr, 203}});
  EXPECT_TRUE(HasFileExtension(Q("C:\\a\\pic.PNG"), Q("png")));
  EXPECT_FALSE(HasFileExtension(Q("C:\\a\\pic.png"), Q("pn")));
  EXPECT_FALSE(HasFileExtension(Q("C:\\"), Q("")));
}

TEST(QVFilePath, ChangeAndAppendExtension) {
  struct Case {
    const char* path;
    const char* extension;
    const char* expected;
  } cases[] = {{"C:\\a\\b.txt", "png", "C:\\a\\b.png"},
               {"C:\\a\\b\\", "png", "C:\\a\\b.png"},
               {"C:\\a.d\\b", "png", "C:\\a.d\\b.png"},
               {"\\home\\x.tar.gz", "zip", "\\home\\x.tar.zip"}};
  for (const Case& c : cases) {
    QVString out;
    ChangeFileExtension(out, Q(c.path), Q(c.extension));
    EXPECT_EQ(Utf8(out), c.expected) << c.path;
  }
  QVString out;
  EXPECT_EQ(CodeOf([&] { ChangeFileExtension(out, Q("b.txt"), Q("png")); }), 303);

  QVString empty;
  AppendFileExtension(empty, Q("png"));
  EXPECT_EQ(Utf8(empty), "png");
  QVString dotted("a.");
  AppendFileExtension(dotted, Q("png"));
  EXPECT_EQ(Utf8(dotted), "a.png");
  QVString plain("a");
  AppendFileExtension(plain, Q("png"));
  EXPECT_EQ(Utf8(plain), "a.png");
}

TEST(QVFilePath, AppendPathComponentInsertsOneBackslash) {
  struct Case {
    const char* path;
    const char* expected;
  } cases[] = {{"", "x"}, {"C:\\", "C:\\x"}, {"C:\\a", "C:\\a\\x"}, {"\\", "\\x"}};
  for (const Case& c : cases) {
    QVString path(c.path);
    AppendPathComponent(path, Q("x"));
    EXPECT_EQ(Utf8(path), c.expected) << c.path;
  }
}

TEST(QVFilePath, EqualityIgnoresAsciiAndFullWidthCase) {
  EXPECT_TRUE(IsPathEqual(Q("C:\\Docs\\A.TXT"), Q("c:\\docs\\a.txt")));
  EXPECT_TRUE(IsPathEqual(QVString(u"\\\uFF21"), QVString(u"\\\uFF41")));
  EXPECT_FALSE(IsPathEqual(Q("C:\\a"), Q("C:\\a\\")));
}

TEST(QVFilePath, SeparatorConversionsReplaceEveryUnit) {
  ExpectTextCases(ColonPathToNativePath, {{"a:b:c", "a\\b\\c", 0}});
  ExpectTextCases(NativePathToColonPath, {{"C:\\a\\b", "C::a:b", 0}});
  ExpectTextCases(SlashToBackslash, {{"/home/x/", "\\home\\x\\", 0}});
  ExpectTextCases(BackslashToSlash, {{"\\\\h\\s", "//h/s", 0}});
}

TEST(QVFilePath, MakeRelativePathWalksCommonComponents) {
  struct Case {
    const char* path;
    const char* base;
    bool same;
    const char* expected;
  } cases[] = {
      {"C:\\a\\b\\c.txt", "C:\\a", true, ".\\b\\c.txt"},   {"C:\\a\\x", "C:\\a\\b\\c", true, "..\\..\\x"},
      {"C:\\A\\B\\c.txt", "c:\\a\\", true, ".\\B\\c.txt"}, {"C:\\x", "C:\\", true, ".\\x"},
      {"\\home\\u\\doc", "\\home\\v", true, "..\\u\\doc"}, {"D:\\a\\b", "C:\\a", false, "D:\\a\\b"},
      {"\\home\\a", "C:\\home", false, "\\home\\a"}};
  for (const Case& c : cases) {
    QVString out;
    EXPECT_EQ(MakeRelativePath(out, Q(c.path), Q(c.base)), c.same) << c.path;
    EXPECT_EQ(Utf8(out), c.expected) << c.path;
  }
}

TEST(QVFilePath, MakeAbsolutePathResolvesDotsAgainstTheBase) {
  struct Case {
    const char* relative;
    const char* base;
    const char* expected;
  } cases[] = {{"..\\x", "C:\\a\\b", "C:\\a\\x"},
               {".\\b\\c.txt", "C:\\a", "C:\\a\\b\\c.txt"},
               {"..\\..\\x", "C:\\a\\b\\c", "C:\\a\\x"},
               {".\\x", "\\home\\u", "\\home\\u\\x"},
               {"..\\y", "\\home", "\\y"}};
  for (const Case& c : cases) {
    QVString out;
    MakeAbsolutePath(out, Q(c.relative), Q(c.base));
    EXPECT_EQ(Utf8(out), c.expected) << c.relative;
  }
  QVString out("kept");
  for (const char* bad : {"x\\y", "", "\\x"}) {
    bool isFile = false;
    EXPECT_EQ(CodeOf([&] { MakeAbsolutePath(out, Q(bad), Q("C:\\a")); }, &isFile), 2) << bad;
    EXPECT_TRUE(isFile);
  }
  EXPECT_EQ(CodeOf([&] { MakeAbsolutePath(out, Q("..\\..\\x"), Q("C:\\a")); }), 303);
  EXPECT_EQ(Utf8(out), "kept");
}

TEST(QVFilePath, IsRelativePathLooksAtTheFirstComponent) {
  EXPECT_TRUE(IsRelativePath(Q(".\\a")));
  EXPECT_TRUE(IsRelativePath(Q("..")));
  EXPECT_FALSE(IsRelativePath(Q("...\\a")));
  EXPECT_FALSE(IsRelativePath(Q("a\\.")));
  EXPECT_FALSE(IsRelativePath(Q("\\a")));
}

TEST(QVFilePath, IsPathInFolderComparesNormalisedComponents) {
  struct Case {
    const char* path;
    const char* folder;
    bool inside;
  } cases[] = {{"C:\\a\\b", "C:\\a\\", true},
               {"C:\\a", "C:\\a", false},
               {"C:\\a\\", "C:\\a", false},
               {"c:\\A\\b\\c", "C:\\a", true},
               {"C:\\ab", "C:\\a", false},
               {"C:\\a\\..\\b", "C:\\a", false},
               {"C:\\a\\.\\b", "C:\\a", true},
               {"C:\\a\\\\b", "C:\\a", true},
               {"C:\\x\\..\\a\\b", "C:\\a", true},
               {"C:\\a\\b", "C:\\a\\b\\..", true},
               {"C:\\", "C:\\", false},
               {"C:\\a", "C:\\", true},
               {"D:\\a\\b", "C:\\a", false},
               {"\\home\\u\\x", "\\home", true},
               {"\\\\host\\share\\x", "\\\\host\\share", true},
               {"\\\\other\\share\\x", "\\\\host\\share", false}};
  for (const Case& c : cases)
    EXPECT_EQ(IsPathInFolder(Q(c.path), Q(c.folder)), c.inside) << c.path << " in " << c.folder;
}

TEST(QVFilePath, IsUniqueVariantNameParsesAHexNumber) {
  struct Case {
    const char* path;
    bool variant;
  } cases[] = {{"C:\\w\\swap_1F", true},      {"C:\\w\\SWAP_1f", true}, {"swap_0", true},
               {"C:\\w\\swap_1F.tmp", false}, {"C:\\w\\swap_", false},  {"C:\\w\\swapx1", false},
               {"C:\\w\\swap_G", false},      {"C:\\w\\swap_-1", true}, {"C:\\w\\other_1", false}};
  for (const Case& c : cases) EXPECT_EQ(IsUniqueVariantName(Q(c.path), Q("swap")), c.variant) << c.path;
}

TEST(QVFilePath, SystemFormMapsTheRootAndRefusesDrivesAndServers) {
  std::string system;
  ASSERT_TRUE(ToSystemPath(system, Q("\\home\\x\\doc.fnv")));
  EXPECT_EQ(system, "/home/x/doc.fnv");
  ASSERT_TRUE(ToSystemPath(system, QVString(u"\\tmp\\\u00E9t\u00E9")));
  EXPECT_EQ(system, "/tmp/\xC3\xA9t\xC3\xA9");
  ASSERT_TRUE(ToSystemPath(system, Q("/already/system")));
  EXPECT_EQ(system, "/already/system");
  system = "kept";
  for (const QVString& bad :
       {Q("C:\\x"), Q("\\\\host\\share"), Q(""), QVString(u"\\a\0b", 4), QVString(u"\\\xD800", 2)}) {
    EXPECT_FALSE(ToSystemPath(system, bad));
  }
  EXPECT_EQ(system, "kept");

  QVString back;
  FromSystemPath(back, "/tmp/\xC3\xA9t\xC3\xA9/");
  EXPECT_EQ(back.ToU16String(), u"\\tmp\\\u00E9t\u00E9\\");
  EXPECT_EQ(CodeOf([&] { FromSystemPath(back, "/bad\xFF"); }), 1);
}
