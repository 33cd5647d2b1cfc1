#include <gtest/gtest.h>

#include "materials/QVFolderTagCloudItem.h"

namespace {

using Quivane::QVFolderTagCloudItem;
using Quivane::QVString;

TEST(QVFolderTagCloudItemTest, ACopyKeepsItsTitleWhenTheOriginalIsRenamed) {
  EXPECT_EQ(QVFolderTagCloudItem().GetTitle(), QVString());
  QVFolderTagCloudItem original(QVString(u"Trees"));
  QVFolderTagCloudItem copy(original);
  original.SetTitle(QVString(u"Clouds"));
  EXPECT_EQ(copy.GetTitle(), QVString(u"Trees"));
  EXPECT_EQ(original.GetTitle(), QVString(u"Clouds"));
}

}  // namespace
