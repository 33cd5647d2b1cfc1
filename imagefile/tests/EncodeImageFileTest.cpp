#include <sstream>
#include <string>

#include "foundation/QVData.h"
#include "foundation/QVString.h"
#include "imagefile/EncodeImageFile.h"
#include "imagefile/tests/ImageTestSupport.h"
#include "raster/tests/PixelProbe.h"

namespace Quivane {
namespace {

using EncodeImageFileTest = ImageFileTest;

// A gray image comes out as an 8-bit colour PNG with alpha at 72 dpi, read by the zlib
// decoder and by Pillow alike.
TEST_F(EncodeImageFileTest, AGrayImageBecomesAColourPngWithAlphaAt72Dpi) {
  const int32_t width = 70, height = 30;
  const auto image = MakePattern(QVVOffscreen::kGrayAlpha, 1, width, height, width);
  const auto bytes = EncodeImageFile(image, QVString("png"));
  ASSERT_TRUE(bytes);
  m_folder.Write("out.png", std::string(reinterpret_cast<const char*>(bytes->GetBuffer()),
                                        static_cast<size_t>(bytes->GetSize())));
  const std::string png = m_folder.System("out.png").string();

  std::istringstream header(RunTool("zlib '" + png + "' '" + m_folder.System("zlib.raw").string() + "'"));
  int32_t fileWidth = 0, fileHeight = 0, depth = 0, colourType = 0;
  header >> fileWidth >> fileHeight >> depth >> colourType;
  EXPECT_EQ(width, fileWidth);
  EXPECT_EQ(height, fileHeight);
  EXPECT_EQ(8, depth);
  EXPECT_EQ(6, colourType);
  std::string chunks, pixelsPerMetreX;
  std::getline(header >> std::ws, chunks);
  header >> pixelsPerMetreX;
  EXPECT_EQ("2834", pixelsPerMetreX);  // 72 dpi, truncated
  EXPECT_EQ(std::string::npos, chunks.find("iCCP"));

  std::istringstream seen(RunTool("pillow '" + png + "' '" + m_folder.System("pillow.raw").string() + "'"));
  std::string mode;
  seen >> mode;
  EXPECT_EQ("RGBA", mode);
  const std::string pixels = ReadBytes(m_folder.System("pillow.raw").string());
  ASSERT_EQ(static_cast<size_t>(width * height * 4), pixels.size());
  PixelProbe probe(*image);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const size_t at = static_cast<size_t>((y * width + x) * 4);
      const uint32_t alpha = probe.Alpha(x, y);
      ASSERT_EQ(alpha, static_cast<uint8_t>(pixels[at + 3])) << x << ", " << y;
      if (alpha == 0) continue;
      for (size_t k = 0; k < 3; ++k)
        ASSERT_EQ(probe.Image(x, y, 0), static_cast<uint8_t>(pixels[at + k])) << x << ", " << y;
    }
  }
}

TEST_F(EncodeImageFileTest, NothingComesOutWithoutAnImageOrACodec) {
  EXPECT_FALSE(EncodeImageFile(nullptr, QVString("png")));
  EXPECT_FALSE(EncodeImageFile(MakePattern(QVVOffscreen::kFourChannel, 1, 8, 8, 8), QVString("xyz")));
}

}  // namespace
}  // namespace Quivane
