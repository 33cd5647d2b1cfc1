#include <gtest/gtest.h>

#include "raster/draw/QVGraphicContextSaver.h"
#include "raster/draw/tests/RecordingGraphicContext.h"

namespace Quivane {
namespace {

TEST(QVGraphicContextSaverTest, RestoreSetsOriginAndClipBack) {
  RecordingGraphicContext gc;
  gc.SetOrigin({4, 5});
  gc.SetClipRect({1, 2, 30, 40});
  QVGraphicContextSaver saver(gc);
  gc.SetOrigin({-7, 9});
  gc.SetClipRect({0, 0, 3, 3});
  saver.Restore();
  EXPECT_EQ((SPoint{4, 5}), gc.GetOrigin());
  EXPECT_EQ((SRect{1, 2, 30, 40}), gc.GetClipRect());
  // Restoring twice gives the same state.
  gc.SetOrigin({100, 100});
  saver.Restore();
  EXPECT_EQ((SPoint{4, 5}), gc.GetOrigin());
  EXPECT_EQ((SRect{1, 2, 30, 40}), gc.GetClipRect());
}

}  // namespace
}  // namespace Quivane
