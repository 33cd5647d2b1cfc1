#include <gtest/gtest.h>

#include <string>

#include "appcore/resources/QVCursor.h"
#include "appcore/resources/QVResource.h"
#include "appcore/resources/imaging/tests/ResourceImageFixture.h"
#include "appcore/resources/tests/RecordingCursorService.h"
#include "foundation/tests/ExceptionCode.h"

using namespace Quivane;
using Quivane::Testing::CodeOf;

namespace {

// Cursor 1: base 16 x 16 at (16, 0) of the sheet, hot spot 5, 3 inside it; variants 24
// wide (hot spot 8, 20 inside it, at (0, 0) of its image) and 32 wide (hot spot 31, 1).
// Item 2 of the cursor kind is a piece record.
const char* kSource = R"(
  group 2 {
    image 1 "sheet.png"  image 2 "wide24.png"  image 3 "wide32.png"
    cursor 1 "QVCursor" { 1 id 0x20001  2 rect 16 0 32 16  3 point 21 3  4 int 2  5 record "QVList" {
      1 record "QVVariant" { 1 id 0x20002  2 rect 0 0 24 24  3 point 8 20 }
      2 record "QVVariant" { 1 id 0x20003  2 rect 0 0 32 32  3 point 31 1 } } }
    cursor 2 "QVPiece" { 1 id 0x20001 }
    cursor 3 "QVCursor" { 1 id 0x20001  2 rect 0 0 16 16  3 point 1 1 }
  }
)";

class ResourceCursorTest : public ResourceImageTest {
 protected:
  void SetUp() override {
    ResourceImageTest::SetUp();
    WritePng("sheet.png", 48, 16, 10);
    WritePng("wide24.png", 24, 24, 20);
    WritePng("wide32.png", 32, 32, 30);
    QVCursorService::Install(m_service);
  }
  void TearDown() override {
    QVCursorService::Install(nullptr);
    ResourceImageTest::TearDown();
  }

  std::shared_ptr<RecordingCursorService> m_service = std::make_shared<RecordingCursorService>();
};

}  // namespace

TEST_F(ResourceCursorTest, AtScaleOneTheCursorShowsTheResourceImageItself) {
  QVResource::Pointer resource = Resource(kSource);
  std::shared_ptr<QVCursor> cursor = QVResource::GetCursor(0x20001, resource);
  ASSERT_NE(cursor, nullptr);
  EXPECT_NE(cursor->GetNativeCursor(), nullptr);
  EXPECT_EQ(QVResource::GetCursor(0x20001, resource), cursor) << "every caller shares the cursor";
  ASSERT_EQ(m_service->made.size(), 1u);
  EXPECT_EQ(m_service->made[0].image, QVResource::GetImage(0x20001, resource));
  EXPECT_EQ(m_service->made[0].area, (SRect{16, 0, 32, 16}));
  EXPECT_EQ(m_service->made[0].hotSpot, (SPoint{21, 3}));
}

TEST_F(ResourceCursorTest, ScaledCursorsFollowTheVariantChoiceWithTheirHotSpots) {
  struct SCase {
    int32_t percent;
    int32_t size;
    uint32_t red;
    SPoint hotSpot;
  };
  for (const SCase& c :
       {SCase{150, 24, 20, {8, 20}}, SCase{200, 32, 30, {31, 1}}, SCase{300, 48, 10, {15, 9}}}) {
    SetDisplayPercent(c.percent);
    m_service->made.clear();
    QVResource::Pointer resource = Resource(kSource, "at" + std::to_string(c.percent));
    std::shared_ptr<QVCursor> cursor = QVResource::GetCursor(0x20001, resource);
    EXPECT_EQ(QVResource::GetCursor(0x20001, resource), cursor);
    ASSERT_EQ(m_service->made.size(), 1u) << "made once and kept";
    const RecordingCursorService::SMade& made = m_service->made[0];
    ASSERT_NE(made.image, nullptr);
    EXPECT_EQ(made.image->GetWidth(), static_cast<uint32_t>(c.size));
    EXPECT_EQ(made.image->GetHeight(), static_cast<uint32_t>(c.size));
    EXPECT_EQ(made.area, (SRect{0, 0, c.size, c.size}));
    EXPECT_EQ(RedAtCentre(*made.image), c.red) << c.percent;
    EXPECT_EQ(made.hotSpot, c.hotSpot) << c.percent;
  }
}

TEST_F(ResourceCursorTest, WithoutACursorServiceTheKeptCursorHoldsNone) {
  QVCursorService::Install(nullptr);
  QVResource::Pointer resource = Resource(kSource);
  std::shared_ptr<QVCursor> cursor = QVResource::GetCursor(0x20003, resource);
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(cursor->GetNativeCursor(), nullptr);
}

TEST_F(ResourceCursorTest, MissingCursorsAndRecordsOfOtherTypesFailWithCode2) {
  QVResource::Pointer resource = Resource(kSource);
  EXPECT_EQ(CodeOf([&] { QVResource::GetCursor(0x20002, resource); }), 2) << "a QVPiece record";
  EXPECT_EQ(CodeOf([&] { QVResource::GetCursor(0x20004, resource); }), 2);
  EXPECT_EQ(CodeOf([&] { QVResource::GetCursor(0x20001, nullptr); }), 2);
  EXPECT_TRUE(m_service->made.empty());
}
