#include <gtest/gtest.h>

#include "platform/posix/QVWindowStacking.h"

using Quivane::Legacy::NativeWindow;
using Quivane::Legacy::QVWindowStacking;

TEST(QVWindowStackingTest, HigherLevelsStayAboveWhateverIsRaised) {
  QVWindowStacking stacking;
  stacking.Add(1, 0, 0);
  stacking.Add(2, 6, 0);
  stacking.Add(3, 2, 0);
  stacking.Add(4, 2, 0);
  EXPECT_EQ(stacking.TopFirst(), (std::vector<NativeWindow>{2, 4, 3, 1}));
  stacking.Raise(3);
  EXPECT_EQ(stacking.TopFirst(), (std::vector<NativeWindow>{2, 3, 4, 1}));
  stacking.Raise(1);
  EXPECT_EQ(stacking.TopFirst(), (std::vector<NativeWindow>{2, 3, 4, 1}));
}

TEST(QVWindowStackingTest, OwnedWindowsRiseWithTheirOwnerAndStayAbove) {
  QVWindowStacking stacking;
  stacking.Add(1, 1, 0);
  stacking.Add(2, 1, 1);  // owned by 1
  stacking.Add(3, 1, 0);
  EXPECT_EQ(stacking.TopFirst(), (std::vector<NativeWindow>{3, 2, 1}));
  stacking.Raise(1);
  EXPECT_EQ(stacking.TopFirst(), (std::vector<NativeWindow>{2, 1, 3}));
  EXPECT_EQ(stacking.Below(1), 3u);
  stacking.Remove(1);
  EXPECT_EQ(stacking.TopFirst(), (std::vector<NativeWindow>{2, 3}));
  EXPECT_EQ(stacking.Below(3), 0u);
}
