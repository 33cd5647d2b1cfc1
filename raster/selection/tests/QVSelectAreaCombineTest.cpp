#include <gtest/gtest.h>

#include "raster/QVChannel.h"
#include "raster/QVRGBColor.h"
#include "raster/selection/QVSelectArea.h"
#include "raster/selection/tests/SelectionFakes.h"
#include "raster/tests/OffscreenTestSupport.h"

namespace Quivane {
namespace {

class QVSelectAreaCombineTest : public SwapMemoryTest {};

enum class Op { kAdd, kSubtract, kIntersect, kUnite, kExclude, kMultiply };

void Apply(QVSelectArea& area, Op op, const QVVOffscreen::Pointer& source, const SRect& rect, SPoint offset) {
  switch (op) {
    case Op::kAdd:
      return area.AddMask(source, rect, offset);
    case Op::kSubtract:
      return area.SubtractMask(source, rect, offset);
    case Op::kIntersect:
      return area.IntersectMask(source, offset);
    case Op::kUnite:
      return area.UniteMask(source, rect, offset);
    case Op::kExclude:
      return area.ExcludeMask(source, rect, offset);
    case Op::kMultiply:
      return area.MultiplyMask(source, offset);
  }
}

// One pixel at (2, 3) holding v in the mask and s in the source.
uint32_t CombineOne(Op op, int32_t bytes, uint32_t v, uint32_t s) {
  auto canvas = std::make_shared<FakeCanvas>(16, 16, bytes);
  auto area = QVSelectArea::Create(canvas);
  QVVOffscreen& mask = *canvas->layer->image;
  PutValue(mask, 2, 3, v);
  PutValue(mask, 0, 0, 1);  // keeps the mask block alive when v is 0
  area->UpdateBounds();
  auto source = MakeMask(16, 16, bytes);
  PutValue(*source, 2, 3, s);
  Apply(*area, op, source, SRect{0, 0, 16, 16}, SPoint{});
  return GetValue(mask, 2, 3);
}

TEST_F(QVSelectAreaCombineTest, FollowsEachRuleAtEachWidth) {
  const struct {
    Op op;
    int32_t bytes;
    uint32_t v;
    uint32_t s;
    uint32_t expected;
  } cases[] = {
      {Op::kAdd, 4, 4000000000u, 500000000u, 4294967295u},
      {Op::kAdd, 1, 100, 50, 150},
      {Op::kAdd, 1, 100, 0, 100},
      {Op::kSubtract, 4, 4294967295u, 1, 4294967294u},
      {Op::kSubtract, 1, 5, 7, 0},
      {Op::kSubtract, 2, 0, 7, 0},
      {Op::kExclude, 1, 200, 255, 0},
      {Op::kExclude, 2, 65535, 1000, 64535},
      {Op::kExclude, 4, 4294967295u, 4294967295u, 0},
      {Op::kUnite, 1, 0, 77, 77},
      {Op::kUnite, 2, 65535, 123, 65535},
      {Op::kUnite, 1, 100, 51, 100 + (155 * 51) / 255},
      {Op::kUnite, 4, 2000000000u, 4294967295u, 4294967295u},
      {Op::kIntersect, 2, 65535, 65535, 65535},
      {Op::kIntersect, 2, 65535, 40000, 40000},
      {Op::kIntersect, 4, 3000000000u, 3000000000u,
       static_cast<uint32_t>(uint64_t{3000000000u} * 3000000000u / 4294967295u)},
      {Op::kMultiply, 1, 200, 0, 0},
      {Op::kMultiply, 1, 200, 128, 200 * 128 / 255},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.expected, CombineOne(c.op, c.bytes, c.v, c.s))
        << static_cast<int>(c.op) << " bytes " << c.bytes << " v " << c.v << " s " << c.s;
}

struct Fixture {
  Fixture() : canvas(std::make_shared<FakeCanvas>(600, 300, 1)), area(QVSelectArea::Create(canvas)) {}
  QVVOffscreen& Mask() { return *canvas->layer->image; }
  std::shared_ptr<FakeCanvas> canvas;
  QVSelectArea::Pointer area;
};

TEST_F(QVSelectAreaCombineTest, AddPlacesTheSourceAtItsOffsetAndGrowsTheBounds) {
  Fixture f;
  auto source = MakeMask(20, 20, 1);
  PutValue(*source, 1, 2, 90);
  f.area->AddMask(source, SRect{0, 0, 20, 20}, SPoint{300, 10});
  EXPECT_EQ(90u, GetValue(f.Mask(), 301, 12));
  EXPECT_EQ((SRect{301, 12, 302, 13}), f.area->GetBounds());
  // With the mask's render origin at (5, 0) the same canvas offset lands 5 further left.
  f.canvas->layer->offset = SPoint{5, 0};
  f.area->AddMask(source, SRect{0, 0, 20, 20}, SPoint{300, 10});
  EXPECT_EQ(90u, GetValue(f.Mask(), 296, 12));
}

TEST_F(QVSelectAreaCombineTest, SubtractAndExcludeSkipMaskBlocksWithoutMemory) {
  for (Op op : {Op::kSubtract, Op::kExclude}) {
    Fixture f;
    PutValue(f.Mask(), 10, 10, 200);
    f.area->UpdateBounds();
    auto source = MakeMask(600, 300, 1);
    PutValue(*source, 10, 10, 255);
    PutValue(*source, 400, 10, 255);
    Apply(*f.area, op, source, SRect{0, 0, 600, 300}, SPoint{});
    EXPECT_EQ(0u, GetValue(f.Mask(), 10, 10));
    EXPECT_FALSE(f.Mask().HasBlockMemoryAt(400, 10));
    EXPECT_EQ(0, f.area->GetState());
  }
}

TEST_F(QVSelectAreaCombineTest, UniteHonoursTheSourceFillAndAddIgnoresIt) {
  for (Op op : {Op::kAdd, Op::kUnite}) {
    Fixture f;
    auto source = MakeMask(600, 300, 1);
    SInitColor fill = source->GetInitColor();
    fill.DoInitialize = 1;
    fill.AlphaValue = 0x80808080u;
    source->SetInitColor(fill);
    ASSERT_EQ(128u, source->GetFillAlpha());
    Apply(*f.area, op, source, SRect{0, 0, 600, 300}, SPoint{});
    EXPECT_EQ(op == Op::kUnite ? 128u : 0u, GetValue(f.Mask(), 500, 200)) << static_cast<int>(op);
  }
}

TEST_F(QVSelectAreaCombineTest, IntersectClearsWhereTheSourceHasNoMemoryMultiplyUsesTheFill) {
  for (Op op : {Op::kIntersect, Op::kMultiply}) {
    Fixture f;
    PutValue(f.Mask(), 10, 10, 200);
    PutValue(f.Mask(), 300, 10, 200);
    f.area->UpdateBounds();
    auto source = MakeMask(600, 300, 1);
    PutValue(*source, 300, 10, 255);
    SInitColor fill = source->GetInitColor();
    fill.DoInitialize = 1;
    fill.AlphaValue = 0xFFFFFFFFu;
    source->SetInitColor(fill);
    Apply(*f.area, op, source, SRect{}, SPoint{});
    EXPECT_EQ(op == Op::kIntersect ? 0u : 200u, GetValue(f.Mask(), 10, 10)) << static_cast<int>(op);
    EXPECT_EQ(200u, GetValue(f.Mask(), 300, 10));
  }
}

TEST_F(QVSelectAreaCombineTest, MaskPixelsOutsideTheSourceKeepTheirValues) {
  Fixture f;
  PutValue(f.Mask(), 10, 10, 200);
  PutValue(f.Mask(), 100, 10, 200);
  f.area->UpdateBounds();
  auto source = MakeMask(20, 20, 1);  // covers mask (0..19, 0..19) only
  f.area->IntersectMask(source, SPoint{});
  EXPECT_EQ(0u, GetValue(f.Mask(), 10, 10));
  EXPECT_EQ(200u, GetValue(f.Mask(), 100, 10));
}

TEST_F(QVSelectAreaCombineTest, ASourceOfAnotherWidthChangesNothing) {
  for (Op op : {Op::kAdd, Op::kSubtract, Op::kIntersect, Op::kUnite, Op::kExclude, Op::kMultiply}) {
    auto canvas = std::make_shared<FakeCanvas>(16, 16, 4);
    auto area = QVSelectArea::Create(canvas);
    PutValue(*canvas->layer->image, 2, 2, 1000);
    area->UpdateBounds();
    auto source = MakeMask(16, 16, 1);
    PutValue(*source, 2, 2, 255);
    Apply(*area, op, source, SRect{0, 0, 16, 16}, SPoint{});
    EXPECT_EQ(1000u, GetValue(*canvas->layer->image, 2, 2)) << static_cast<int>(op);
  }
}

QVVOffscreen::Pointer ColorImage(int32_t w, int32_t h) {
  auto image = QVVOffscreen::CreateShared();
  image->SetupFourChannel(w, h, 1);
  return image;
}

void PutColor(QVVOffscreen& image, int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  PokePixel(image, x, y, a, {b, g, r, a});
}

TEST_F(QVSelectAreaCombineTest, SelectByColorMeasuresTheLargestChannelDistance) {
  Fixture f;
  auto image = ColorImage(600, 300);
  PutColor(*image, 1, 1, 100, 120, 90, 255);
  f.area->SelectByColor(image, SPoint{}, 0, QVRGBColor::From8(110, 100, 90), QVChannel::From8(255), 50);
  EXPECT_EQ(255u - 20u, GetValue(f.Mask(), 1, 1));
  // A never-written source block reads as transparent: M - Ta over the whole overlap.
  EXPECT_EQ(0u, GetValue(f.Mask(), 500, 200));
  f.area->SelectByColor(image, SPoint{}, 0, QVRGBColor::From8(1, 2, 3), QVChannel::From8(55), 50);
  EXPECT_EQ(200u, GetValue(f.Mask(), 500, 200));
  EXPECT_EQ((SRect{0, 0, 600, 300}), f.area->GetBounds());
}

TEST_F(QVSelectAreaCombineTest, SelectByColorModes) {
  Fixture f;
  auto source = MakeMask(600, 300, 1);
  PutValue(*source, 1, 1, 255);
  PutValue(f.Mask(), 1, 1, 200);
  PutValue(f.Mask(), 2, 1, 100);
  f.area->UpdateBounds();
  const QVRGBColor black;
  // Tolerance 0 in mode 2 changes nothing; tolerances below 0 act as 0.
  for (double tolerance : {0.0, -5.0}) {
    f.area->SelectByColor(source, SPoint{}, 2, black, QVChannel::From8(255), tolerance);
    EXPECT_EQ(200u, GetValue(f.Mask(), 1, 1));
  }
  // Tolerance 50: A = 128, K = 1, Bs = 127; S = 255 subtracts 128.
  f.area->SelectByColor(source, SPoint{}, 2, black, QVChannel::From8(255), 50);
  EXPECT_EQ(72u, GetValue(f.Mask(), 1, 1));
  EXPECT_EQ(100u, GetValue(f.Mask(), 2, 1));  // S = 0
  // Above 100 acts as 100: A = 255, K = 1, Bs = 0.
  f.area->SelectByColor(source, SPoint{}, 2, black, QVChannel::From8(0), 250);
  EXPECT_EQ(0u, GetValue(f.Mask(), 2, 1));  // value 0 is S = 255
  // Mode 1 keeps the larger value.
  f.area->SelectByColor(source, SPoint{}, 1, black, QVChannel::From8(200), 10);
  EXPECT_EQ(200u, GetValue(f.Mask(), 1, 1));
  EXPECT_EQ(55u, GetValue(f.Mask(), 2, 1));
}

}  // namespace
}  // namespace Quivane
