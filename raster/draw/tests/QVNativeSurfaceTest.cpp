#include <gtest/gtest.h>

#include "raster/draw/QVNativeSurface.h"
#include "raster/tests/OffscreenTestSupport.h"

namespace Quivane {
namespace {

class QVNativeSurfaceTest : public SwapMemoryTest {};

TEST_F(QVNativeSurfaceTest, SharesTheOffscreenAndReportsItsPixelFormat) {
  auto colour = QVVOffscreen::CreateShared();
  colour->SetupFourChannel(8, 8, 1);
  const auto surface = QVNativeSurface::Create(colour);
  EXPECT_EQ(colour, surface->GetOffscreen());
  EXPECT_EQ(2, colour.use_count());
  EXPECT_EQ(0x26200Au, surface->GetPixelFormat());
  auto mask = QVVOffscreen::CreateShared();
  mask->SetupSingleChannel(8, 8, 1);
  EXPECT_EQ(0x26200Au, QVNativeSurface::Create(mask)->GetPixelFormat());
  // Without an offscreen there is no alpha plane to read.
  EXPECT_EQ(0x22009u, QVNativeSurface::Create(nullptr)->GetPixelFormat());
}

}  // namespace
}  // namespace Quivane
