// PNG files written by the service checked by independent decoders, and files written by
// Pillow read back by the service.
#include <png.h>

#include <cstring>
#include <sstream>
#include <vector>

#include "foundation/QVDataStream.h"
#include "foundation/QVImportStream.h"
#include "imagefile/ImageFileService.h"
#include "imagefile/tests/ImageTestSupport.h"

namespace Quivane {
namespace {

constexpr int32_t kWidth = 560;  // the third block column is never written
constexpr int32_t kHeight = 270;
constexpr int32_t kWritten = 300;

struct SRoundTrip {
  int32_t kind;
  int32_t channelBytes;
  int colorType;
  const char* pillowMode;  // checked with Pillow too (8-bit kinds)
};

void PrintTo(const SRoundTrip& c, std::ostream* out) {
  *out << "kind " << c.kind << ", " << c.channelBytes << " bytes";
}

class PngRoundTrip : public ImageFileTest, public ::testing::WithParamInterface<SRoundTrip> {};

// The samples the file must hold for pixel (x, y), in PNG order, from the pattern alone.
std::vector<uint32_t> Expected(const SRoundTrip& c, int32_t x, int32_t y) {
  const uint32_t full = c.channelBytes == 1 ? 0xFF : 0xFFFF;
  const bool gray = (c.kind & 0x20) == 0;
  const bool hasAlpha = (c.kind & 1) != 0;
  uint32_t alpha = 0;
  std::vector<uint32_t> colour(gray ? 1 : 3, 0);
  if (x < kWritten) {
    alpha = (x + y) % 7 == 0 ? 0 : (x + 2 * y) % 3 == 0 ? full : ((x * 37 + y * 11) * 257u) & full;
    for (size_t k = 0; k < colour.size(); ++k)
      colour[k] = ImageFileTest::Sample(x, y, gray ? 0 : 2 - static_cast<int32_t>(k), full);
  }
  std::vector<uint32_t> out;
  for (uint32_t c0 : colour) {
    if (hasAlpha)
      out.push_back(alpha == 0 ? full : c0);
    else
      out.push_back(static_cast<uint32_t>(uint64_t{c0} * alpha / full + full - alpha));
  }
  if (hasAlpha) out.push_back(alpha);
  return out;
}

TEST_P(PngRoundTrip, DecodersSeeTheSavedPixels) {
  const SRoundTrip c = GetParam();
  const int32_t format = (c.kind & 0x20) != 0 ? QVVOffscreen::kFourChannel : QVVOffscreen::kGrayAlpha;
  auto image = MakePattern(format, c.channelBytes, kWidth, kHeight, kWritten);
  ASSERT_FALSE(image->HasBlockMemory(2));
  ASSERT_EQ(1, SaveImageFile(m_folder.Path("out.png"), image, c.kind, c.channelBytes, 72.0, 0));

  const std::string png = m_folder.System("out.png").string();
  const std::string raw = m_folder.System("out.raw").string();
  std::istringstream header(RunTool("zlib '" + png + "' '" + raw + "'"));
  int32_t width = 0, height = 0, depth = 0, colorType = -1;
  header >> width >> height >> depth >> colorType;
  EXPECT_EQ(kWidth, width);
  EXPECT_EQ(kHeight, height);
  EXPECT_EQ(8 * c.channelBytes, depth);
  EXPECT_EQ(c.colorType, colorType);
  std::string chunks, line;
  std::getline(header, line);
  std::getline(header, chunks);
  // libpng places pHYs before the text; no profile chunk is ever written.
  EXPECT_EQ("IHDR pHYs tEXt IDAT IEND", chunks);
  int32_t xPerMetre = 0, yPerMetre = 0, unit = 0;
  header >> xPerMetre >> yPerMetre >> unit;
  EXPECT_EQ(2834, xPerMetre);  // 72 dpi truncated
  EXPECT_EQ(2834, yPerMetre);
  EXPECT_EQ(1, unit);
  std::getline(header, line);
  std::getline(header, line);
  EXPECT_EQ("Software=Brantide Vellum Tool", line);

  const std::string samples = ReadBytes(raw);
  const size_t perPixel = Expected(c, 0, 0).size();
  ASSERT_EQ(size_t{kWidth} * kHeight * perPixel * c.channelBytes, samples.size());
  const auto* bytes = reinterpret_cast<const uint8_t*>(samples.data());
  int32_t mismatches = 0;
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      const std::vector<uint32_t> want = Expected(c, x, y);
      for (size_t k = 0; k < perPixel; ++k) {
        const size_t at = ((size_t{static_cast<uint32_t>(y)} * kWidth + x) * perPixel + k) * c.channelBytes;
        const uint32_t got = c.channelBytes == 1 ? bytes[at] : (uint32_t{bytes[at]} << 8) | bytes[at + 1];
        if (got != want[k] && ++mismatches < 5)
          ADD_FAILURE() << x << "," << y << " sample " << k << ": " << got << " != " << want[k];
      }
    }
  }
  EXPECT_EQ(0, mismatches);

  if (c.pillowMode != nullptr) {
    const std::string pillowRaw = m_folder.System("pillow.raw").string();
    std::istringstream seen(RunTool("pillow '" + png + "' '" + pillowRaw + "'"));
    std::string mode;
    seen >> mode;
    EXPECT_EQ(c.pillowMode, mode);
    EXPECT_EQ(samples, ReadBytes(pillowRaw));
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PngRoundTrip,
                         ::testing::Values(SRoundTrip{0x10, 1, 0, "L"}, SRoundTrip{0x11, 1, 4, "LA"},
                                           SRoundTrip{0x20, 1, 2, "RGB"}, SRoundTrip{0x21, 1, 6, "RGBA"},
                                           SRoundTrip{0x10, 2, 0, nullptr}, SRoundTrip{0x11, 2, 4, nullptr},
                                           SRoundTrip{0x20, 2, 2, nullptr}, SRoundTrip{0x21, 2, 6, nullptr}),
                         [](const ::testing::TestParamInfo<SRoundTrip>& info) {
                           return "Kind" + std::to_string(info.param.kind) + "Bytes" +
                                  std::to_string(info.param.channelBytes);
                         });

}  // namespace
}  // namespace Quivane
