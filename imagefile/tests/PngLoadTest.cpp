// PNG files from other writers read through the service, damaged files, and byte ranges
// of larger streams.
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "foundation/QVAllocException.h"
#include "foundation/QVDataStream.h"
#include "foundation/QVExportStream.h"
#include "foundation/QVImportStream.h"
#include "imagefile/ImageFileService.h"
#include "imagefile/QVPng.h"
#include "imagefile/QVPngParameter.h"
#include "imagefile/tests/ImageTestSupport.h"

namespace Quivane {
namespace {

struct SPillowCase {
  const char* kind;
  int32_t format;
  int32_t channelBytes;
};

void PrintTo(const SPillowCase& c, std::ostream* out) { *out << c.kind; }

class PillowWritten : public ImageFileTest, public ::testing::WithParamInterface<SPillowCase> {};

TEST_P(PillowWritten, LoadsThePixelsPillowSees) {
  const SPillowCase c = GetParam();
  const std::string png = m_folder.System("in.png").string();
  const std::string raw = m_folder.System("in.raw").string();
  RunTool(std::string("make ") + c.kind + " '" + png + "' '" + raw + "'");
  double resolution = 0;
  auto image = LoadImageFile(m_folder.Path("in.png"), false, 0, false, 0, 0, resolution);
  ASSERT_TRUE(image);
  EXPECT_EQ(c.format, image->GetPixelFormat());
  EXPECT_EQ(c.channelBytes, image->GetChannelBytes());
  ASSERT_EQ(300u, image->GetWidth());
  ASSERT_EQ(270u, image->GetHeight());
  EXPECT_EQ(72.0, resolution);  // Pillow stores 2833 per metre: 71.96 dpi

  const std::string expected = ReadBytes(raw);
  const auto* want = reinterpret_cast<const uint8_t*>(expected.data());
  PixelProbe probe(*image);
  int32_t mismatches = 0;
  for (int32_t y = 0; y < 270; ++y) {
    for (int32_t x = 0; x < 300; ++x) {
      const size_t at = static_cast<size_t>(y) * 300 + x;
      std::vector<uint32_t> wanted;
      std::vector<uint32_t> got;
      if (c.channelBytes == 2) {
        wanted = {want[2 * at] | (uint32_t{want[2 * at + 1]} << 8), 0xFFFF};
        got = {probe.Image(x, y, 0), probe.Alpha(x, y)};
      } else {
        const uint8_t* p = want + 4 * at;
        if (p[3] == 0 && !image->HasBlockMemoryAt(x, y)) continue;  // released as empty
        if (c.format == QVVOffscreen::kGrayAlpha) {
          wanted = {p[0], p[3]};
          got = {probe.Image(x, y, 0), probe.Alpha(x, y)};
        } else {
          wanted = {p[2], p[1], p[0], p[3]};
          got = {probe.Image(x, y, 0), probe.Image(x, y, 1), probe.Image(x, y, 2), probe.Alpha(x, y)};
        }
      }
      if (wanted != got && ++mismatches < 5) ADD_FAILURE() << "pixel " << x << "," << y;
    }
  }
  EXPECT_EQ(0, mismatches);
}

INSTANTIATE_TEST_SUITE_P(Modes, PillowWritten,
                         ::testing::Values(SPillowCase{"L", 0x11, 1}, SPillowCase{"LA", 0x11, 1},
                                           SPillowCase{"RGB", 0x21, 1}, SPillowCase{"RGBA", 0x21, 1},
                                           SPillowCase{"P", 0x21, 1}, SPillowCase{"1", 0x11, 1},
                                           SPillowCase{"I16", 0x11, 2}),
                         [](const ::testing::TestParamInfo<SPillowCase>& info) {
                           const std::string kind = info.param.kind;
                           return kind == "1" ? std::string("OneBit") : kind;
                         });

TEST_F(ImageFileTest, TransparentPaletteBlockIsLeftEmpty) {
  RunTool("make P '" + m_folder.System("p.png").string() + "' '" + m_folder.System("p.raw").string() + "'");
  double resolution = 0;
  auto image = LoadImageFile(m_folder.Path("p.png"), false, 0, false, 0, 0, resolution);
  ASSERT_TRUE(image);
  EXPECT_FALSE(image->HasBlockMemory(0));
  EXPECT_TRUE(image->HasBlockMemory(1));
  EXPECT_EQ(0u, PixelProbe(*image).Alpha(10, 10));
}

// libpng itself writes the file from a flat buffer, interlaced or not.
std::vector<uint8_t> WriteWithLibpng(const std::string& path, int interlace, int bitDepth, int colorType,
                                     uint32_t width, uint32_t height, const std::vector<uint8_t>& rows) {
  FILE* file = fopen(path.c_str(), "wb");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, bitDepth, colorType, interlace, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const size_t stride = rows.size() / height;
  std::vector<png_bytep> pointers(height);
  for (uint32_t y = 0; y < height; ++y) pointers[y] = const_cast<png_bytep>(rows.data() + y * stride);
  png_write_image(png, pointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  fclose(file);
  return rows;
}

std::vector<uint8_t> Rgba16Rows(uint32_t width, uint32_t height) {
  std::vector<uint8_t> rows(size_t{width} * height * 8);
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>(i * 131 + i / 7);
  return rows;
}

TEST_F(ImageFileTest, InterlacedFileReadsLikeItsPlainForm) {
  const auto rows = Rgba16Rows(290, 260);
  WriteWithLibpng(m_folder.System("plain.png").string(), PNG_INTERLACE_NONE, 16, PNG_COLOR_TYPE_RGB_ALPHA,
                  290, 260, rows);
  WriteWithLibpng(m_folder.System("adam7.png").string(), PNG_INTERLACE_ADAM7, 16, PNG_COLOR_TYPE_RGB_ALPHA,
                  290, 260, rows);
  double resolution = -1;
  auto plain = LoadImageFile(m_folder.Path("plain.png"), false, 0, false, 0, 0, resolution);
  EXPECT_EQ(0.0, resolution);  // no pHYs
  auto adam7 = LoadImageFile(m_folder.Path("adam7.png"), false, 0, false, 0, 0, resolution);
  ASSERT_TRUE(plain);
  ASSERT_TRUE(adam7);
  ASSERT_EQ(2, plain->GetChannelBytes());
  PixelProbe a(*plain), b(*adam7);
  for (int32_t y = 0; y < 260; y += 7) {
    for (int32_t x = 0; x < 290; x += 3) {
      const uint8_t* p = rows.data() + (static_cast<size_t>(y) * 290 + x) * 8;
      const auto big = [&](int k) { return (uint32_t{p[2 * k]} << 8) | p[2 * k + 1]; };
      ASSERT_EQ(big(0), a.Image(x, y, 2)) << x << "," << y;
      ASSERT_EQ(big(1), a.Image(x, y, 1));
      ASSERT_EQ(big(2), a.Image(x, y, 0));
      ASSERT_EQ(big(3), a.Alpha(x, y));
      ASSERT_EQ(a.Image(x, y, 0), b.Image(x, y, 0));
      ASSERT_EQ(a.Image(x, y, 2), b.Image(x, y, 2));
      ASSERT_EQ(a.Alpha(x, y), b.Alpha(x, y));
    }
  }
}

// The codec reduces 16-bit samples to their high bytes for a 1-byte offscreen.
TEST_F(ImageFileTest, SixteenBitFileIntoOneByteImageKeepsHighBytes) {
  const auto rows = Rgba16Rows(40, 30);
  WriteWithLibpng(m_folder.System("wide.png").string(), PNG_INTERLACE_NONE, 16, PNG_COLOR_TYPE_RGB_ALPHA, 40,
                  30, rows);
  auto file = std::make_shared<QVDataStream>();
  const std::string bytes = ReadBytes(m_folder.System("wide.png").string());
  file->Write(bytes.data(), static_cast<int32_t>(bytes.size()));
  QVImportStream input(file);
  QVPng codec;
  auto parameter = codec.CreateParameter();
  parameter->SetImportStream(&input);
  parameter->SetLength(static_cast<int32_t>(bytes.size()));
  ASSERT_TRUE(codec.ReadHeader(*parameter));
  EXPECT_EQ(2, parameter->GetChannelBytes());
  EXPECT_EQ(0x21, parameter->GetPixelKind());
  auto image = QVVOffscreen::CreateShared();
  image->Create(40, 30, 1, 0x21);
  parameter->SetOffscreen(image.get());
  ASSERT_TRUE(codec.Read(*parameter));
  PixelProbe probe(*image);
  const uint8_t* p = rows.data() + (size_t{17} * 40 + 23) * 8;
  EXPECT_EQ(p[0], probe.Image(23, 17, 2));
  EXPECT_EQ(p[2], probe.Image(23, 17, 1));
  EXPECT_EQ(p[4], probe.Image(23, 17, 0));
  EXPECT_EQ(p[6], probe.Alpha(23, 17));
}

TEST_F(ImageFileTest, ResolutionIsStoredPerMetreAndReadRounded) {
  auto image = MakePattern(QVVOffscreen::kFourChannel, 1, 20, 10, 20);
  ASSERT_EQ(1, SaveImageFile(m_folder.Path("dpi.png"), image, 0x21, 1, 350.0, 0));
  std::istringstream header(RunTool("zlib '" + m_folder.System("dpi.png").string() + "' '" +
                                    m_folder.System("dpi.raw").string() + "'"));
  std::string line;
  std::getline(header, line);
  std::getline(header, line);
  int32_t perMetre = 0;
  header >> perMetre;
  EXPECT_EQ(13779, perMetre);
  double resolution = 0;
  ASSERT_TRUE(LoadImageFile(m_folder.Path("dpi.png"), false, 0, false, 0, 0, resolution));
  EXPECT_EQ(350.0, resolution);  // 349.99 from the file
}

TEST_F(ImageFileTest, EmptyMissingAndUnknownFilesGiveNothing) {
  auto image = MakePattern(QVVOffscreen::kFourChannel, 1, 8, 8, 8);
  ASSERT_EQ(1, SaveImageFile(m_folder.Path("good.png"), image, 0x21, 1, 72.0, 0));
  m_folder.Write("empty.png", "");
  m_folder.Write("good.xyz", ReadBytes(m_folder.System("good.png").string()));
  m_folder.Write("text.png", "not a picture at all");
  double resolution = 0;
  EXPECT_FALSE(LoadImageFile(m_folder.Path("empty.png"), false, 0, false, 0, 0, resolution));
  EXPECT_FALSE(LoadImageFile(m_folder.Path("missing.png"), false, 0, false, 0, 0, resolution));
  EXPECT_FALSE(LoadImageFile(m_folder.Path("good.xyz"), false, 0, false, 0, 0, resolution));
  EXPECT_FALSE(LoadImageFile(m_folder.Path("text.png"), false, 0, false, 0, 0, resolution));
  EXPECT_TRUE(LoadImageFile(m_folder.Path("good.png"), false, 0, false, 0, 0, resolution));
  EXPECT_EQ(0, SaveImageFile(m_folder.Path("out.xyz"), image, 0x21, 1, 72.0, 0));
  EXPECT_FALSE(std::filesystem::exists(m_folder.System("out.xyz")));
}

// A picture stored inside a larger stream, with bytes before and after it.
TEST_F(ImageFileTest, StreamRangeOfALargerStreamLoads) {
  auto image = MakePattern(QVVOffscreen::kGrayAlpha, 1, 70, 40, 70);
  auto out = std::make_shared<QVDataStream>();
  int32_t length = 0;
  {
    QVExportStream writer(out);
    writer.WriteBytes("prefix-bytes", 12);
    QVExportStream& stream = writer;
    auto parameters = CreateImageFileParameters(QVString("png"));
    ASSERT_TRUE(parameters);
    parameters->SetStart(12);
    ASSERT_EQ(1, SaveImageToStreamWithParameters(QVString("png"), stream, 0, image, 0x11, 1, 72.0, 0, length,
                                                 8, false, parameters.get(), nullptr));
    writer.SetPosition(12 + length);
    writer.WriteBytes("suffix", 6);
  }
  ASSERT_EQ(12 + length + 6, out->GetLength());
  QVImportStream input(out);
  double resolution = 0;
  auto loaded = LoadImageFromStream(input, 12, length, QVString("PNG"), false, 0, false, 0, 0, resolution);
  ASSERT_TRUE(loaded);
  PixelProbe want(*image), got(*loaded);
  for (int32_t y = 0; y < 40; ++y) {
    for (int32_t x = 0; x < 70; ++x) {
      const uint32_t alpha = want.Alpha(x, y);
      ASSERT_EQ(alpha, got.Alpha(x, y));
      if (alpha != 0) {
        ASSERT_EQ(want.Image(x, y, 0), got.Image(x, y, 0));
      }
    }
  }
  // A range that ends before the picture does is refused, as is one that starts inside it.
  EXPECT_FALSE(
      LoadImageFromStream(input, 12, length - 20, QVString("png"), false, 0, false, 0, 0, resolution));
  EXPECT_FALSE(LoadImageFromStream(input, 13, length, QVString("png"), false, 0, false, 0, 0, resolution));
}

// Damaged files: every cut and many flipped bytes give a clean empty result.
TEST_F(ImageFileTest, DamagedFilesGiveNothingAndNeverCrash) {
  auto image = MakePattern(QVVOffscreen::kFourChannel, 1, 300, 20, 300);
  auto out = std::make_shared<QVDataStream>();
  int32_t length = 0;
  {
    QVExportStream writer(out);
    ASSERT_EQ(1, SaveImageToStream(QVString("png"), writer, 0, image, 0x21, 1, 72.0, 0, length));
  }
  std::vector<uint8_t> good(static_cast<size_t>(length));
  std::memcpy(good.data(), out->GetBuffer(), good.size());
  const auto load = [](const std::vector<uint8_t>& bytes) {
    auto data = std::make_shared<QVDataStream>();
    data->Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    QVImportStream input(data);
    double resolution = 0;
    return LoadImageFromStream(input, 0, static_cast<int32_t>(bytes.size()), QVString("png"), false, 0, false,
                               0, 0, resolution);
  };
  ASSERT_TRUE(load(good));
  for (size_t cut = 0; cut < good.size(); cut += 7) {
    std::vector<uint8_t> shorter(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
    if (cut > 0) {
      EXPECT_FALSE(load(shorter)) << cut;
    }
  }
  for (size_t at = 8; at < good.size(); at += 5) {
    std::vector<uint8_t> flipped = good;
    flipped[at] ^= 0x5A;
    load(flipped);  // whatever the result, no crash and no exception
  }
}

// Width and height come from the file: a header beyond the library's limits, or claiming
// far more rows than the data hold, ends cleanly without allocating for them.
TEST_F(ImageFileTest, HugeHeaderDimensionsEndCleanly) {
  const auto header = [](uint32_t width, uint32_t height) {
    std::vector<uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                  0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    for (uint32_t v : {width, height})
      for (int s = 24; s >= 0; s -= 8) bytes.push_back(static_cast<uint8_t>(v >> s));
    for (uint8_t b : {16, 6, 0, 0, 0}) bytes.push_back(b);
    const uint32_t crc = static_cast<uint32_t>(crc32(0, bytes.data() + 12, 17));
    for (int s = 24; s >= 0; s -= 8) bytes.push_back(static_cast<uint8_t>(crc >> s));
    const uint8_t end[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    bytes.insert(bytes.end(), std::begin(end), std::end(end));
    return bytes;
  };
  for (const auto& size :
       {std::pair<uint32_t, uint32_t>{0x7FFFFFFF, 0x7FFFFFFF}, {1000000, 1}, {1, 1000000}, {20000, 20000}}) {
    const std::vector<uint8_t> bytes = header(size.first, size.second);
    auto data = std::make_shared<QVDataStream>();
    data->Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    QVImportStream input(data);
    double resolution = 0;
    EXPECT_FALSE(LoadImageFromStream(input, 0, static_cast<int32_t>(bytes.size()), QVString("png"), false, 0,
                                     false, 0, 0, resolution));
  }
}

// Every seed of the reader's fuzz corpus is a valid picture: each loads at the size Pillow
// reads, so fuzzing starts from the whole read path of every colour type.
TEST_F(ImageFileTest, FuzzSeedsLoadAtPillowsSize) {
  const std::filesystem::path corpus =
      std::filesystem::path(QV_TEST_SOURCE_DIR) / "../../fuzz/corpus/png_reader";
  int32_t seeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    ++seeds;
    std::istringstream seen(
        RunTool("pillow '" + entry.path().string() + "' '" + m_folder.System("seed.raw").string() + "'"));
    std::string mode;
    uint32_t width = 0, height = 0;
    seen >> mode >> width >> height;
    QVString path;
    FromSystemPath(path, entry.path().string());
    double resolution = 0;
    auto image = LoadImageFile(path, false, 0, false, 0, 0, resolution);
    ASSERT_TRUE(image) << entry.path();
    EXPECT_EQ(width, image->GetWidth()) << entry.path();
    EXPECT_EQ(height, image->GetHeight()) << entry.path();
  }
  EXPECT_GE(seeds, 10);
}

}  // namespace
}  // namespace Quivane
