// Replaces the global operator new to refuse large allocations on demand, so it runs in a
// program of its own: a tone whose tables cannot be built draws nothing and stays dirty.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/tests/OffscreenTestSupport.h"
#include "raster/tone/QVTone.h"
#include "raster/tone/QVToneDraw.h"
#include "raster/tone/QVToneWorkData.h"
#include "raster/tone/SToneDrawParameter.h"

namespace {
std::atomic<bool> g_refuseLarge{false};

void* Allocate(std::size_t size) {
  if (g_refuseLarge.load() && size >= 8192) throw std::bad_alloc();
  if (void* p = std::malloc(size != 0 ? size : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace Quivane {
namespace {

class QVToneAllocationTest : public SwapMemoryTest {};

TEST_F(QVToneAllocationTest, FailedTableLeavesTheWorkDataDirtyAndTheImageUntouched) {
  auto image = QVVOffscreen::CreateShared();
  image->Create(64, 64, 1, QVVOffscreen::kSingleChannel);
  QVTone tone;
  tone.sourceKind = 2;  // a gradation: ranked screen, whose level table is 16 KiB
  tone.patternBlock[0] = 2;
  tone.patternBlock[3] = 255;
  SToneDrawParameter parameter;
  parameter.outputMode = 2;
  parameter.blockRect = SRect{0, 0, 64, 64};
  QVToneWorkData work;
  QVToneDraw draw;
  QVVOffscreenAccessor none(nullptr);
  {
    QVVOffscreenAccessor destination(image.get());
    ASSERT_EQ(1, destination.BeginRect(1, parameter.blockRect));
    g_refuseLarge = true;
    const int32_t drawn = draw.Draw(none, destination, parameter, tone, &work, nullptr);
    g_refuseLarge = false;
    EXPECT_EQ(0, drawn);
    EXPECT_EQ(1, work.rebuildMark);
    ASSERT_EQ(1, destination.MoveTo(10, 10));
    EXPECT_EQ(0, *destination.GetAlpha());
    // With memory back the same work data is rebuilt and draws.
    EXPECT_EQ(1, draw.Draw(none, destination, parameter, tone, &work, nullptr));
    EXPECT_EQ(0, work.rebuildMark);
    ASSERT_EQ(1, destination.MoveTo(10, 10));
    EXPECT_EQ(255, *destination.GetAlpha());
  }
}

}  // namespace
}  // namespace Quivane
