#include <gtest/gtest.h>

#include "materials/QVMaterialSetAttribute.h"

namespace Quivane {
namespace {

TEST(QVMaterialSetAttributeTest, AFreshAttributeSetsNoCondition) {
  const QVMaterialSetAttribute attribute;
  EXPECT_EQ(attribute.GetInCatalogCondition(), -1);
  EXPECT_EQ(attribute.GetMaterialContentId(), 0);
  EXPECT_EQ(attribute.GetCatalogSelector(), -1);
  QVString name("left over");
  EXPECT_EQ(&attribute.GetName(name), &name);
  EXPECT_TRUE(name.View().empty());
  name.Append(QVString("x"));
  QVString again;
  EXPECT_TRUE(attribute.GetName(again).View().empty());
}

}  // namespace
}  // namespace Quivane
