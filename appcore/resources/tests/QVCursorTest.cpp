#include <gtest/gtest.h>

#include <set>

#include "appcore/resources/QVCursor.h"
#include "appcore/resources/tests/RecordingCursorService.h"

using namespace Quivane;

TEST(QVCursorTest, StandardIdsAreThoseOfTheSystemCursors) {
  const std::set<int32_t> standard{1, 2, 9, 10, 11, 16, 17, 18, 19, 20};
  for (int32_t id = -2; id <= 30; ++id) {
    EXPECT_EQ(QVCursor::IsStandardCursorID(id), standard.count(id) == 1) << id;
  }
}

TEST(QVCursorTest, WithoutACursorServiceACursorHoldsNone) {
  QVCursorService::Install(nullptr);
  EXPECT_EQ(QVCursor(QVCursor::kArrow).GetNativeCursor(), nullptr);
  EXPECT_EQ(QVCursor(nullptr, SRect{0, 0, 4, 4}, SPoint{1, 1}).GetNativeCursor(), nullptr);
}

TEST(QVCursorTest, CursorsOwnWhatTheServiceMakes) {
  auto service = std::make_shared<RecordingCursorService>();
  QVCursorService::Install(service);
  {
    QVCursor arrow(QVCursor::kArrow);
    QVCursor unknown(12);
    QVCursor image(nullptr, SRect{1, 2, 5, 6}, SPoint{3, 4});
    ASSERT_NE(arrow.GetNativeCursor(), nullptr);
    EXPECT_EQ(unknown.GetNativeCursor(), nullptr);
    ASSERT_NE(image.GetNativeCursor(), nullptr);
    EXPECT_EQ(service->made, (std::vector<RecordingCursorService::SMade>{
                                 {QVCursor::kArrow, nullptr, SRect{}, SPoint{}},
                                 {0, nullptr, SRect{1, 2, 5, 6}, SPoint{3, 4}},
                             }))
        << "id 12 is no standard cursor and is never asked for";
    EXPECT_EQ(service->alive, 2);
  }
  EXPECT_EQ(service->alive, 0);
  service->refuse = true;
  EXPECT_EQ(QVCursor(QVCursor::kWait).GetNativeCursor(), nullptr);
  QVCursorService::Install(nullptr);
}
