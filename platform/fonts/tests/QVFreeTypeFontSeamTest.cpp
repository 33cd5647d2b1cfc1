#include <gtest/gtest.h>

#include <string>

#include "platform/fonts/QVFreeTypeFontSeam.h"
#include "platform/fonts/QVLegacyFont.h"
#include "raster/draw/QVFont.h"
#include "raster/tests/OffscreenTestSupport.h"

namespace Quivane {
namespace {

// Fonts of the framework reach the system fonts through the installed service.
class QVFreeTypeFontSeamTest : public SwapMemoryTest {
 protected:
  void SetUp() override {
    SwapMemoryTest::SetUp();
    QVNativeFontSeam::Install(&m_seam);
  }
  void TearDown() override {
    QVNativeFontSeam::Install(nullptr);
    SwapMemoryTest::TearDown();
  }

  QVFreeTypeFontSeam m_seam;
};

TEST_F(QVFreeTypeFontSeamTest, FrameworkFontsMeasureAndDrawThroughTheSystemFont) {
  const QVFont font(QVString(u"DejaVu Sans"), 12.0, 0, 96.0);
  ASSERT_NE(nullptr, font.GetNativeFont());
  auto direct = QVLegacyFont::Create(QVString(u"DejaVu Sans"), 12.0, 0, 96.0);
  EXPECT_EQ(direct->MeasureString(QVString(u"Tone"), 0), font.GetStringSize(QVString(u"Tone")));
  EXPECT_EQ(1, font.HasGlyph(u'T', 1));
  auto output = QVVOffscreen::CreateShared();
  const SSize size = font.GetStringSize(QVString(u"Tone"));
  font.RenderText(output, QVString(u"Tone"), size, 0);
  EXPECT_EQ(static_cast<uint32_t>(size.width), output->GetWidth());
  SRect drawn;
  EXPECT_EQ(1, output->GetAllocatedBounds(drawn));

  // A family the system cannot take gives no native font: the font measures as zero.
  const QVFont tooLong(QVString(std::u16string(32, u'x')), 12.0, 0, 96.0);
  EXPECT_EQ(nullptr, tooLong.GetNativeFont());
  EXPECT_EQ(SSize{}, tooLong.GetStringSize(QVString(u"Tone")));
  double points = 0.0;
  uint32_t style = 0;
  EXPECT_GT(m_seam.GetSystemFontDescription(1, points, style).GetLength(), 0);
}

}  // namespace
}  // namespace Quivane
