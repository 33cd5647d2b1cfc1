#include <gtest/gtest.h>

#include "gui/menu/QVContextMenu.h"

namespace {

using Quivane::QVContextMenu;
using Quivane::SRect;

struct SPlacementCase {
  const char* name;
  SRect anchor;
  int32_t width;
  int32_t height;
  int32_t below;
  int32_t preferRight;
  SRect expected;
  int32_t opensRight;
};

// A work area of (0, 0)-(1000, 800); point anchors are (x, y + 1, x, y).
const SRect kWork{0, 0, 1000, 800};

TEST(QVContextMenuPlacement, AnchorsAndRoomDecideWhereTheMenuGoes) {
  const SPlacementCase cases[] = {
      {"room below a point: top-left at the point",
       {300, 201, 300, 200},
       120,
       80,
       1,
       1,
       {300, 200, 420, 280},
       1},
      {"10 above the bottom: opens upward, bottom one below the point",
       {300, 791, 300, 790},
       120,
       80,
       1,
       1,
       {300, 711, 420, 791},
       1},
      {"taller than the work area: shrunk, at its top, beside the point",
       {300, 401, 300, 400},
       120,
       900,
       1,
       1,
       {300, 0, 420, 800},
       1},
      {"kept inside on the right", {950, 201, 950, 200}, 120, 80, 1, 1, {880, 200, 1000, 280}, 1},
      {"a sub-menu with room on the right", {100, 50, 300, 70}, 150, 100, 0, 1, {300, 50, 450, 150}, 1},
      {"a sub-menu without room on the right opens to the left",
       {700, 50, 900, 70},
       150,
       100,
       0,
       1,
       {550, 50, 700, 150},
       0},
      {"no room on either side: at the work area's left edge",
       {100, 50, 950, 70},
       150,
       100,
       0,
       1,
       {0, 50, 150, 150},
       0},
      {"a sub-menu low down ends at its item's bottom",
       {100, 760, 300, 780},
       150,
       100,
       0,
       1,
       {300, 680, 450, 780},
       1},
      {"preferring left with room there", {400, 50, 600, 70}, 150, 100, 0, 0, {250, 50, 400, 150}, 0},
      {"preferring left without room there", {100, 50, 300, 70}, 150, 100, 0, 0, {300, 50, 450, 150}, 1},
  };
  for (const SPlacementCase& c : cases) {
    int32_t opensRight = -1;
    const SRect placed =
        QVContextMenu::PlaceBeside(c.anchor, kWork, c.width, c.height, c.below, c.preferRight, opensRight);
    EXPECT_EQ(placed, c.expected) << c.name;
    EXPECT_EQ(opensRight, c.opensRight) << c.name;
  }
}

}  // namespace
