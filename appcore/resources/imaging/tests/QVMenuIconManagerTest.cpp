#include <gtest/gtest.h>

#include "appcore/resources/QVMenuIconManager.h"
#include "appcore/resources/QVPiece.h"
#include "appcore/resources/QVResource.h"
#include "appcore/resources/imaging/tests/ResourceImageFixture.h"
#include "foundation/tests/ExceptionCode.h"

using namespace Quivane;
using Quivane::Testing::CodeOf;

namespace {

const char* kSource = R"(
  group 5 {
    image 1 "icons.png"
    piece 1 "QVPiece" { 1 id 0x50001  2 rect 0 0 16 16 }
    piece 2 "QVPiece" { 1 id 0x50001  2 rect 16 0 32 16 }
  }
)";

class QVMenuIconManagerTest : public ResourceImageTest {
 protected:
  void SetUp() override {
    ResourceImageTest::SetUp();
    WritePng("icons.png", 32, 16, 10);
    CreateMenuIconManager();
  }
  void TearDown() override {
    DestroyMenuIconManager();
    ResourceImageTest::TearDown();
  }
};

}  // namespace

TEST_F(QVMenuIconManagerTest, TheManagerExistsBetweenCreationAndDestruction) {
  QVMenuIconManager* made = &GetMenuIconManager();
  CreateMenuIconManager();
  EXPECT_EQ(&GetMenuIconManager(), made) << "a second creation keeps the manager";
  DestroyMenuIconManager();
  EXPECT_EQ(CodeOf([] { GetMenuIconManager(); }), 1);
  EXPECT_EQ(CodeOf([] { GetMenuIcon(1); }), 1);
  EXPECT_EQ(CodeOf([] { RegisterMenuIconPiece(1, QVPiece()); }), 1);
  EXPECT_EQ(CodeOf([] { RegisterMenuIconSharedPiece(1, nullptr); }), 1);
  EXPECT_EQ(CodeOf([] { RegisterMenuIcon(1, 0x50001, nullptr); }), 1);
  CreateMenuIconManager();
}

TEST_F(QVMenuIconManagerTest, IconsRegisteredByImageIdLoadOnceOnFirstRequest) {
  QVResource::Pointer resource = Resource(kSource);
  RegisterMenuIcon(100, 0x50002, resource);
  EXPECT_EQ(GetMenuIcon(101), nullptr);
  EXPECT_EQ(GetMenuIcon(101), nullptr) << "asking registers nothing";
  std::shared_ptr<QVPiece> icon = GetMenuIcon(100);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(GetMenuIcon(100), icon) << "loaded once, the same piece every time";
  EXPECT_EQ(icon->GetImage(), QVResource::GetImage(0x50001, resource));
  EXPECT_EQ(icon->GetRect(), (SRect{16, 0, 32, 16}));
}

TEST_F(QVMenuIconManagerTest, ALaterRegistrationReplacesTheEarlierOne) {
  QVResource::Pointer resource = Resource(kSource);
  RegisterMenuIcon(200, 0x50001, resource);
  std::shared_ptr<QVPiece> loaded = GetMenuIcon(200);

  QVPiece given(QVResource::GetImage(0x50001, resource), SRect{1, 2, 3, 4});
  RegisterMenuIconPiece(200, given);
  std::shared_ptr<QVPiece> copied = GetMenuIcon(200);
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, loaded);
  EXPECT_EQ(copied->GetRect(), (SRect{1, 2, 3, 4}));
  given.Reset();
  EXPECT_EQ(GetMenuIcon(200)->GetRect(), (SRect{1, 2, 3, 4})) << "the manager holds its own copy";

  auto shared = std::make_shared<QVPiece>();
  RegisterMenuIconSharedPiece(200, shared);
  EXPECT_EQ(GetMenuIcon(200), shared);

  RegisterMenuIcon(200, 0x50002, resource);
  std::shared_ptr<QVPiece> reloaded = GetMenuIcon(200);
  EXPECT_NE(reloaded, shared);
  EXPECT_EQ(reloaded->GetRect(), (SRect{16, 0, 32, 16}));
}

// A failed load passes to the caller once; the empty piece put in its place stays.
TEST_F(QVMenuIconManagerTest, AnIconThatFailsToLoadStaysEmpty) {
  QVResource::Pointer resource = Resource(kSource);
  RegisterMenuIcon(300, 0x50009, resource);
  RegisterMenuIcon(301, 0x50001, nullptr);
  for (int32_t icon : {300, 301}) {
    EXPECT_EQ(CodeOf([&] { GetMenuIcon(icon); }), 2) << icon;
    std::shared_ptr<QVPiece> empty = GetMenuIcon(icon);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetImage(), nullptr);
    EXPECT_EQ(GetMenuIcon(icon), empty);
  }
}
