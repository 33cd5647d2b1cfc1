#include <gtest/gtest.h>

#include "materials/QVMaterialModifier.h"

namespace Quivane {
namespace {

TEST(QVMaterialModifierTest, FileValuesAreAbsentOnACatalogueMaterialAndItsSettersIgnoreThem) {
  QVMaterialModifier catalog(true);
  catalog.SetContentType(7);
  catalog.SetUuid(QVData("abc", 3));
  catalog.SetUpdateTime({2024, 1, 2, 3, 4, 5});
  EXPECT_FALSE(catalog.GetContentType());
  EXPECT_FALSE(catalog.GetUuid());
  EXPECT_FALSE(catalog.GetUpdateTime());

  QVMaterialModifier file(false);
  file.SetContentType(7);
  file.SetUuid(QVData("abc", 3));
  file.SetUpdateTime({2024, 1, 2, 3, 4, 5});
  EXPECT_EQ(file.GetContentType(), 7);
  ASSERT_TRUE(file.GetUuid());
  EXPECT_EQ(file.GetUuid()->GetSize(), 3);
  EXPECT_EQ(file.GetUpdateTime(), (QVMaterialModifier::SUpdateTime{2024, 1, 2, 3, 4, 5}));
  EXPECT_EQ(file.GetModifierId(), QVMaterialModifier::kNoId);
}

}  // namespace
}  // namespace Quivane
