#include <gtest/gtest.h>

#include "appcore/resources/QVResourceKey.h"
#include "appcore/resources/tests/ResourceTestSupport.h"
#include "foundation/QVIdentifierRegistry.h"

using namespace Quivane;
using namespace QuivaneResourceTests;

class QVResourceKeyTest : public ::testing::Test {
 protected:
  void SetUp() override { QVIdentifierRegistry::Create(); }
  void TearDown() override { QVIdentifierRegistry::Destroy(); }

  QuivaneFileTests::FileTestFolder m_folder;
};

TEST_F(QVResourceKeyTest, AReferenceResolvesOnceAndDropsItsResource) {
  auto resource = ResourceOver(m_folder, WrittenBytes(R"(commands { command "owner" "cut" })"));
  std::weak_ptr<QVResource> watch = resource;
  QVResourceKey key;
  key.SetReference(1, resource);
  QVResourceKey copy = key;
  resource.reset();
  uint32_t expected = static_cast<uint32_t>(AssignIdentifier("owner", "cut", 1, 0));
  EXPECT_EQ(key.GetID(), expected);
  EXPECT_FALSE(watch.expired()) << "the copy still holds the resource";
  EXPECT_EQ(copy.GetID(), expected);
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(key.GetID(), expected);
}

TEST_F(QVResourceKeyTest, NumbersNeedNoResource) {
  auto resource = ResourceOver(m_folder, WrittenBytes(R"(commands { command "owner" "cut" })"));
  std::weak_ptr<QVResource> watch = resource;
  QVResourceKey key;
  EXPECT_EQ(key.GetID(), 0u);
  key.SetReference(1, resource);
  resource.reset();
  key.SetID(77);
  EXPECT_TRUE(watch.expired()) << "SetID drops the resource";
  EXPECT_EQ(key.GetID(), 77u);
  QVResourceKey none;
  none.SetReference(0, std::make_shared<QVResource>(m_folder.Path("absent")));
  EXPECT_EQ(none.GetID(), 0u) << "reference 0 is no command and reads nothing";
}
