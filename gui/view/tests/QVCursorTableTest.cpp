#include <gtest/gtest.h>

#include "appcore/resources/QVCursor.h"
#include "foundation/QVException.h"
#include "gui/view/QVCursorTable.h"
#include "gui/view/tests/RecordingRootView.h"

namespace Quivane {
namespace {

class QVCursorTableTest : public ViewTest {};

int CodeOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const QVException& e) {
    return e.GetCode();
  }
  return 0;
}

TEST_F(QVCursorTableTest, UseBeforeCreationThrowsOne) {
  QVCursorTable::Destroy();
  EXPECT_EQ(1, CodeOf([] { GetCursorByID(kStandardArrowCursor); }));
}

TEST_F(QVCursorTableTest, ReplacedCursorServesLaterCallersWhileEarlierOnesKeepTheOld) {
  QVCursorTable::Destroy();
  // The table is filled by hand with a system kind, which needs no resources.
  auto table = std::make_unique<QVCursorTable>();
  QVCursorTable& own = *table;
  own.Register(kStandardArrowCursor, 1, 0x90002);
  const std::shared_ptr<QVCursor> arrow = own.Find(kStandardArrowCursor);
  const auto replacement = std::make_shared<QVCursor>(QVCursor::kCross);
  own.Put(kStandardArrowCursor, replacement);
  EXPECT_EQ(replacement, own.Find(kStandardArrowCursor));
  EXPECT_NE(replacement, arrow);
  EXPECT_EQ(2, CodeOf([&] { own.Find(kWaitCursor); }));
}

TEST_F(QVCursorTableTest, SystemKinds) {
  for (int32_t kind = 0; kind <= 27; ++kind) {
    const bool expected =
        kind == 1 || kind == 2 || kind == 9 || kind == 10 || kind == 11 || (kind >= 16 && kind <= 20);
    EXPECT_EQ(expected, IsSystemCursorKind(kind)) << kind;
  }
}

}  // namespace
}  // namespace Quivane
