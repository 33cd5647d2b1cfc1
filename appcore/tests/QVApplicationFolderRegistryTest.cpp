#include <gtest/gtest.h>

#include <functional>

#include "appcore/QVApplicationFolderRegistry.h"
#include "foundation/QVException.h"
#include "foundation/tests/ExceptionCode.h"

using namespace Quivane;

namespace {

using Quivane::Testing::CodeOf;

class ApplicationFolderRegistry : public ::testing::Test {
 protected:
  void SetUp() override { CreateApplicationFolderRegistry(); }
  void TearDown() override { DestroyApplicationFolderRegistry(); }
};

}  // namespace

TEST_F(ApplicationFolderRegistry, LaterRegistrationReplacesTheEarlier) {
  RegisterApplicationFolder(7, QVString("\\home\\u\\.local\\share\\first"));
  RegisterApplicationFolder(7, QVString("\\home\\u\\second"));
  RegisterApplicationFolder(8, QVString());
  QVString out("x");
  GetApplicationFolderPath(7, out);
  EXPECT_EQ(out, QVString("\\home\\u\\second"));
  GetApplicationFolderPath(8, out);
  EXPECT_EQ(out.GetLength(), 0);
}

TEST_F(ApplicationFolderRegistry, HandsOutCopies) {
  QVString path("\\data\\Tool");
  RegisterApplicationFolder(3, path);
  path.Append(u"Changed", 7);
  QVString out;
  GetApplicationFolderPath(3, out);
  out.Append(u"Also", 4);
  QVString again;
  GetApplicationFolderPath(3, again);
  EXPECT_EQ(again, QVString("\\data\\Tool"));
}

TEST_F(ApplicationFolderRegistry, UnknownIdAndMissingRegistryFail) {
  QVString out("kept");
  EXPECT_EQ(CodeOf([&] { GetApplicationFolderPath(99, out); }), 2);
  EXPECT_EQ(out, QVString("kept"));
  CreateApplicationFolderRegistry();  // a second create keeps the entries
  RegisterApplicationFolder(1, QVString("\\a"));
  CreateApplicationFolderRegistry();
  GetApplicationFolderPath(1, out);
  EXPECT_EQ(out, QVString("\\a"));

  DestroyApplicationFolderRegistry();
  EXPECT_EQ(CodeOf([&] { GetApplicationFolderPath(1, out); }), 1);
  EXPECT_EQ(CodeOf([&] { RegisterApplicationFolder(1, QVString("\\b")); }), 1);
  CreateApplicationFolderRegistry();
  EXPECT_EQ(CodeOf([&] { GetApplicationFolderPath(1, out); }), 2);  // destroyed entries are gone
}
