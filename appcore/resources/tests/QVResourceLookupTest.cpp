#include <gtest/gtest.h>

#include "appcore/records/QVResourceKey.h"
#include "appcore/resources/QVResource.h"
#include "appcore/resources/tests/ResourceTestSupport.h"
#include "foundation/QVIdentifierRegistry.h"
#include "foundation/tests/ExceptionCode.h"

using namespace Quivane;
using namespace QuivaneResourceTests;

// A resource is what the builders of the layers above see as their lookup: the command keys
// they make from a record resolve through the resource's file.
class QVResourceLookupTest : public ::testing::Test {
 protected:
  void SetUp() override { QVIdentifierRegistry::Create(); }
  void TearDown() override { QVIdentifierRegistry::Destroy(); }

  QuivaneFileTests::FileTestFolder m_folder;
};

TEST_F(QVResourceLookupTest, TheLookupIsTheResourcesOwnStringsAndCommands) {
  std::shared_ptr<QVResourceLookup> lookup = ResourceOver(m_folder, WrittenBytes(R"(
    commands { command "owner" "cut" }
    group 4 { string 2 "Cut" }
  )"));
  QVString text;
  lookup->GetString(text, 0x40002);
  EXPECT_EQ(text.ToU16String(), u"Cut");
  EXPECT_EQ(Testing::CodeOf([&] { lookup->GetString(text, 0x40003); }), 2);
  EXPECT_EQ(lookup->GetCommandID(1), static_cast<uint32_t>(AssignIdentifier("owner", "cut", 1, 0)));
  EXPECT_EQ(lookup->GetCommandID(2), 0u);
}

TEST_F(QVResourceLookupTest, AKeyResolvesOnceAndDropsItsResource) {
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

TEST_F(QVResourceLookupTest, NumbersNeedNoResource) {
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
