#include <gtest/gtest.h>

#include <string>

#include "appcore/plugins/KeepText.h"

TEST(KeepTextTest, KeepsATerminatedCopyAfterTheSourceIsGone) {
  const char* kept;
  {
    std::string source = "ABC-1";
    kept = Quivane::KeepText(source.data(), 3);
    source.assign("zzzzz");
  }
  EXPECT_STREQ(kept, "ABC");
  EXPECT_STREQ(Quivane::KeepText(nullptr, 0), "");
}

TEST(KeepTextTest, EveryCallKeepsItsOwnCopy) {
  const char* first = Quivane::KeepText("same", 4);
  const char* second = Quivane::KeepText("same", 4);
  EXPECT_NE(first, second);
  EXPECT_STREQ(first, second);
}
