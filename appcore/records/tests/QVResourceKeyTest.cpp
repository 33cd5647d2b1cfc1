#include <gtest/gtest.h>

#include "appcore/records/QVResourceKey.h"
#include "appcore/records/tests/FakeResourceLookup.h"
#include "foundation/QVIdentifierRegistry.h"

namespace Quivane {
namespace {

class QVResourceKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QVIdentifierRegistry::Create();
    resource->commands = {{"1B1E2C51-0F4B-4C2F-9A0E-6D3C1F0B7A11", "copy"},
                          {"1B1E2C51-0F4B-4C2F-9A0E-6D3C1F0B7A11", "paste"}};
  }
  void TearDown() override { QVIdentifierRegistry::Destroy(); }

  std::shared_ptr<FakeResourceLookup> resource = std::make_shared<FakeResourceLookup>();
};

TEST_F(QVResourceKeyTest, NumbersStandAsTheyAre) {
  QVResourceKey key;
  EXPECT_EQ(0u, key.GetID());
  key.SetReference(1, resource);
  key.SetID(77);
  EXPECT_EQ(77u, key.GetID());
  EXPECT_EQ(0, resource->commandLookups);
  EXPECT_EQ(1, resource.use_count());  // SetID dropped the resource
}

TEST_F(QVResourceKeyTest, AReferenceResolvesThroughTheRegistryOnceAndDropsItsResource) {
  const auto paste =
      static_cast<uint32_t>(AssignIdentifier("1B1E2C51-0F4B-4C2F-9A0E-6D3C1F0B7A11", "paste", 1, 0));
  QVResourceKey key;
  key.SetReference(2, resource);
  EXPECT_EQ(2, resource.use_count());
  QVResourceKey copy = key;  // a copy carries the pending reference of its own
  EXPECT_EQ(paste, key.GetID());
  EXPECT_EQ(paste, key.GetID());
  EXPECT_EQ(1, resource->commandLookups);
  EXPECT_EQ(paste, copy.GetID());
  EXPECT_EQ(2, resource->commandLookups);
  EXPECT_EQ(1, resource.use_count());
}

TEST_F(QVResourceKeyTest, MissingReferencesResolveToZeroOnce) {
  QVResourceKey beyond;
  beyond.SetReference(3, resource);
  EXPECT_EQ(0u, beyond.GetID());
  EXPECT_EQ(0u, beyond.GetID());
  EXPECT_EQ(1, resource->commandLookups);

  QVResourceKey withoutResource;
  withoutResource.SetID(5);
  withoutResource.SetReference(1, nullptr);  // a reference clears the number even without a resource
  EXPECT_EQ(0u, withoutResource.GetID());
}

}  // namespace
}  // namespace Quivane
