#include <vector>

#include "raster/QVVBlockGetter.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/tests/OffscreenTestSupport.h"

namespace Quivane {
namespace {

std::vector<SRect> Parts(QVVBlockGetter& getter) {
  std::vector<SRect> parts;
  SRect part;
  while (getter.Next(part) != 0) parts.push_back(part);
  return parts;
}

class QVVBlockGetterTest : public SwapMemoryTest {
 protected:
  void SetUp() override {
    SwapMemoryTest::SetUp();
    m_image = QVVOffscreen::CreateShared();
    m_image->Create(600, 300, 1, QVVOffscreen::kSingleChannel);  // 3 x 2 blocks
  }
  QVVOffscreen::Pointer m_image;
};

TEST_F(QVVBlockGetterTest, PartsRowByRowCutToRectAndImage) {
  struct Case {
    SRect rect;
    int32_t cut;
    int32_t count;
    std::vector<SRect> parts;
  };
  const Case cases[] = {
      {{10, 10, 20, 20}, 1, 1, {{10, 10, 20, 20}}},
      {{250, 250, 260, 262},
       1,
       4,
       {{250, 250, 256, 256}, {256, 250, 260, 256}, {250, 256, 256, 262}, {256, 256, 260, 262}}},
      // Partly outside: cut to the image.
      {{-5, 290, 520, 400}, 1, 3, {{0, 290, 256, 300}, {256, 290, 512, 300}, {512, 290, 520, 300}}},
      // Cut flag 0: whole blocks, cut only at the image edges.
      {{300, 10, 520, 20}, 0, 2, {{256, 0, 512, 256}, {512, 0, 600, 256}}},
      {{0, 0, 0, 50}, 1, 0, {}},
      {{700, 0, 800, 50}, 1, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rect.left << "," << c.rect.top << " cut " << c.cut);
    QVVBlockGetter getter(m_image.get(), c.rect, c.cut);
    EXPECT_EQ(c.count, getter.GetBlockCount());
    EXPECT_EQ(c.parts, Parts(getter));
    SRect part;
    EXPECT_EQ(0, getter.Next(part));  // stays exhausted
  }
}

TEST_F(QVVBlockGetterTest, WholeImageCoversEveryPixelOnce) {
  QVVBlockGetter getter(m_image.get(), m_image->GetBounds());
  int64_t area = 0;
  int32_t parts = 0;
  SRect part;
  while (getter.Next(part) != 0) {
    area += int64_t{part.GetWidth()} * part.GetHeight();
    EXPECT_EQ(part.left >> 8, (part.right - 1) >> 8);
    EXPECT_EQ(part.top >> 8, (part.bottom - 1) >> 8);
    ++parts;
  }
  EXPECT_EQ(600 * 300, area);
  EXPECT_EQ(6, parts);
}

TEST_F(QVVBlockGetterTest, WithoutOffscreenYieldsNothing) {
  QVVBlockGetter getter(nullptr, SRect{0, 0, 100, 100});
  SRect part;
  EXPECT_EQ(0, getter.Next(part));
  EXPECT_EQ(0, getter.GetBlockCount());
}

TEST_F(QVVBlockGetterTest, FromAccessorUsesItsRectangle) {
  QVVOffscreenAccessor accessor(m_image.get());
  ASSERT_EQ(1, accessor.BeginRect(0, SRect{250, 5, 300, 10}));
  QVVBlockGetter getter(accessor);
  EXPECT_EQ((std::vector<SRect>{{250, 5, 256, 10}, {256, 5, 300, 10}}), Parts(getter));
  QVVBlockGetter other(accessor, SRect{0, 0, 1, 1});
  EXPECT_EQ((std::vector<SRect>{{0, 0, 1, 1}}), Parts(other));
  // BeginAll widens to whole blocks; the parts stay inside the image.
  ASSERT_EQ(1, accessor.BeginAll(0));
  EXPECT_EQ((SRect{0, 0, 768, 512}), accessor.GetRect());
  QVVBlockGetter all(accessor);
  EXPECT_EQ(6u, Parts(all).size());
}

}  // namespace
}  // namespace Quivane
