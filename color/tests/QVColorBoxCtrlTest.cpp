#include <gtest/gtest.h>

#include "color/QVColorBoxCtrl.h"

using namespace Quivane;

TEST(QVColorBoxCtrl, FactoryKeyReplacesTheStringWithTheClassName) {
  QVString key("something longer than the key");
  QVColorBoxCtrl::GetFactoryKey(key);
  EXPECT_EQ(QVString("QVColorBoxCtrl"), key);
  EXPECT_EQ(14, key.GetLength());
}
