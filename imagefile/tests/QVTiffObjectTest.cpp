#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/QVException.h"
#include "foundation/tests/FileTestFolder.h"
#include "imagefile/QVTiffObject.h"

namespace Quivane {
namespace {

// What Pillow reads from a file: the first word of each line mapped to the rest.
std::map<std::string, std::string> ReadWithPillow(const std::filesystem::path& file) {
  const std::string command =
      "/usr/bin/python3 '" + std::string(QV_TEST_SOURCE_DIR) + "/read_tiff.py' '" + file.string() + "' 2>&1";
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0) << output;
  }
  std::map<std::string, std::string> facts;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    const size_t space = line.find(' ');
    std::string key = line.substr(0, space);
    std::string value = space == std::string::npos ? "" : line.substr(space + 1);
    if (key == "tag") {
      const size_t next = value.find(' ');
      key += value.substr(0, next);
      value = value.substr(next + 1);
    }
    facts[key] = value;
  }
  return facts;
}

std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string text;
  char digits[3];
  for (uint8_t b : bytes) {
    std::snprintf(digits, sizeof digits, "%02x", b);
    text += digits;
  }
  return text;
}

// A 5 x 3 RGB image in strips of two rows.
void FillRGBHeader(QVTiffObject& tiff, uint32_t rowsPerStrip) {
  tiff.BitsPerSample = 8;
  tiff.SamplesPerPixel = 3;
  tiff.Photometric = PHOTOMETRIC_RGB;
  tiff.PlanarConfig = PLANARCONFIG_CONTIG;
  tiff.Width = 5;
  tiff.Height = 3;
  tiff.RowsPerStrip = rowsPerStrip;
  tiff.XResolution = 300;
  tiff.YResolution = 150;
  tiff.Compression = COMPRESSION_NONE;
}

std::vector<uint8_t> Pattern(size_t count) {
  std::vector<uint8_t> bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 5);
  return bytes;
}

class QVTiffObjectTest : public ::testing::Test {
 protected:
  QuivaneFileTests::FileTestFolder folder;
};

TEST_F(QVTiffObjectTest, WrittenStripsAndHeaderReadBackHereAndInPillow) {
  const std::vector<uint8_t> pixels = Pattern(5 * 3 * 3);
  {
    QVTiffObject tiff;
    FillRGBHeader(tiff, 2);
    ASSERT_TRUE(tiff.Open(folder.Path("image.tif"), true));
    ASSERT_TRUE(tiff.WriteStrip(pixels.data(), 0, 5 * 3 * 2));
    ASSERT_TRUE(tiff.WriteStrip(pixels.data() + 30, 1, 5 * 3));
  }
  const auto facts = ReadWithPillow(folder.System("image.tif"));
  EXPECT_EQ(facts.at("size"), "5 3");
  EXPECT_EQ(facts.at("mode"), "RGB");
  EXPECT_EQ(facts.at("tag278"), "2");
  EXPECT_EQ(facts.at("tag282"), "300.0");
  EXPECT_EQ(facts.at("tag283"), "150.0");
  EXPECT_EQ(facts.at("pixels"), Hex(pixels));

  QVTiffObject tiff;
  ASSERT_TRUE(tiff.Open(folder.Path("image.tif"), false));
  EXPECT_EQ(tiff.Width, 5u);
  EXPECT_EQ(tiff.Height, 3u);
  EXPECT_EQ(tiff.SamplesPerPixel, 3);
  EXPECT_EQ(tiff.RowsPerStrip, 2u);
  EXPECT_EQ(tiff.XResolution, 300.0f);
  EXPECT_EQ(tiff.StripCount, 2u);
  EXPECT_EQ(tiff.StripSize, 30);
  EXPECT_EQ(tiff.GetScanlineSize(), 15);
  std::vector<uint8_t> row(15);
  ASSERT_TRUE(tiff.ReadScanline(row.data(), 2, 0));
  EXPECT_EQ(row, std::vector<uint8_t>(pixels.begin() + 30, pixels.end()));
  std::vector<uint8_t> strip(30);
  ASSERT_TRUE(tiff.ReadStrip(strip.data(), 0, 30));
  EXPECT_EQ(strip, std::vector<uint8_t>(pixels.begin(), pixels.begin() + 30));
  EXPECT_FALSE(tiff.ReadStrip(strip.data(), 7, 30));
}

TEST_F(QVTiffObjectTest, RowsPerStripZeroLeavesTheTagToLibtiff) {
  {
    QVTiffObject tiff;
    FillRGBHeader(tiff, 0);
    ASSERT_TRUE(tiff.Open(folder.Path("default.tif"), true));
    const std::vector<uint8_t> pixels = Pattern(45);
    ASSERT_TRUE(tiff.WriteStrip(pixels.data(), 0, 45));
  }
  QVTiffObject tiff;
  ASSERT_TRUE(tiff.Open(folder.Path("default.tif"), false));
  // libtiff's default strip holds the whole of this small image.
  EXPECT_EQ(tiff.StripCount, 1u);
  EXPECT_EQ(ReadWithPillow(folder.System("default.tif")).at("size"), "5 3");
}

TEST_F(QVTiffObjectTest, APaletteImageGivesItsColourMap) {
  std::vector<uint16_t> red(256), green(256), blue(256);
  for (int i = 0; i < 256; ++i) {
    red[i] = static_cast<uint16_t>(i * 257);
    green[i] = static_cast<uint16_t>(0xFFFF - i);
    blue[i] = 0x0101;
  }
  red[7] = 0x12AB;
  {
    // Written with libtiff itself, not through the object.
    TIFF* file = TIFFOpen(folder.System("palette.tif").c_str(), "w");
    ASSERT_NE(file, nullptr);
    TIFFSetField(file, TIFFTAG_IMAGEWIDTH, 2);
    TIFFSetField(file, TIFFTAG_IMAGELENGTH, 1);
    TIFFSetField(file, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(file, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(file, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
    TIFFSetField(file, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
    const uint8_t indexes[2] = {7, 9};
    ASSERT_NE(TIFFWriteEncodedStrip(file, 0, const_cast<uint8_t*>(indexes), 2), -1);
    TIFFClose(file);
  }
  QVTiffObject tiff;
  ASSERT_TRUE(tiff.Open(folder.Path("palette.tif"), false));
  EXPECT_EQ(tiff.Photometric, PHOTOMETRIC_PALETTE);
  ASSERT_EQ(tiff.RedMap.size(), 256u);
  uint8_t r8, g8, b8;
  ASSERT_TRUE(tiff.GetColorMapEntry8(7, r8, g8, b8));
  EXPECT_EQ(r8, 0x12);
  EXPECT_EQ(g8, 0xFF);
  uint16_t r16, g16, b16;
  ASSERT_TRUE(tiff.GetColorMapEntry16(7, r16, g16, b16));
  EXPECT_EQ(r16, 0x12AB);
  EXPECT_EQ(g16, 0xFFFF - 7);
  EXPECT_EQ(b16, 0x0101);
  EXPECT_FALSE(tiff.GetColorMapEntry16(256, r16, g16, b16));
  EXPECT_EQ(ReadWithPillow(folder.System("palette.tif")).at("mode"), "P");
}

TEST_F(QVTiffObjectTest, APaletteDeeperThanSixteenBitsIsRefused) {
  // Little-endian, one IFD at 8: 1 x 1 pixel, 17 bits a sample, palette, one strip of 4
  // bytes at 196, the full colour map of 3 x 2^17 entries at 200, which libtiff accepts.
  constexpr uint32_t kMapValues = 3u << 17;
  std::string bytes(200 + kMapValues * 2, '\0');
  auto put16 = [&](size_t at, uint16_t v) { bytes[at] = char(v & 0xFF), bytes[at + 1] = char(v >> 8); };
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = char((v >> (8 * i)) & 0xFF);
  };
  bytes[0] = 'I';
  bytes[1] = 'I';
  put16(2, 42);
  put32(4, 8);
  const uint32_t entries[][4] = {{256, 4, 1, 1}, {257, 4, 1, 1},           {258, 3, 1, 17}, {259, 3, 1, 1},
                                 {262, 3, 1, 3}, {273, 4, 1, 196},         {277, 3, 1, 1},  {278, 4, 1, 1},
                                 {279, 4, 1, 4}, {320, 3, kMapValues, 200}};
  put16(8, 10);
  for (size_t i = 0; i < 10; ++i) {
    const size_t at = 10 + i * 12;
    put16(at, static_cast<uint16_t>(entries[i][0]));
    put16(at + 2, static_cast<uint16_t>(entries[i][1]));
    put32(at + 4, entries[i][2]);
    if (entries[i][1] == 3 && entries[i][2] == 1) {
      put16(at + 8, static_cast<uint16_t>(entries[i][3]));
    } else {
      put32(at + 8, entries[i][3]);
    }
  }
  folder.Write("deep.tif", bytes);
  QVTiffObject tiff;
  EXPECT_FALSE(tiff.Open(folder.Path("deep.tif"), false));
  EXPECT_FALSE(tiff.IsOpen());
  EXPECT_TRUE(tiff.RedMap.empty());
}

TEST_F(QVTiffObjectTest, TheICCProfileGoesInAndComesBackOut) {
  const std::vector<uint8_t> profile = Pattern(300);
  folder.Write("in.icc", std::string(profile.begin(), profile.end()));
  {
    QVTiffObject tiff;
    FillRGBHeader(tiff, 3);
    ASSERT_TRUE(tiff.Open(folder.Path("profiled.tif"), true));
    tiff.LoadICCProfile(folder.Path("in.icc"));
    tiff.LoadICCProfile(folder.Path("missing.icc"));
    const std::vector<uint8_t> pixels = Pattern(45);
    ASSERT_TRUE(tiff.WriteStrip(pixels.data(), 0, 45));
  }
  EXPECT_EQ(ReadWithPillow(folder.System("profiled.tif")).at("icc"), Hex(profile));

  QVTiffObject tiff;
  ASSERT_TRUE(tiff.Open(folder.Path("profiled.tif"), false));
  folder.Write("out.icc", std::string(1000, 'x'));
  ASSERT_TRUE(tiff.SaveICCProfile(folder.Path("out.icc")));
  EXPECT_EQ(folder.Read("out.icc"), std::string(profile.begin(), profile.end()));

  QVTiffObject plain;
  {
    FillRGBHeader(plain, 3);
    ASSERT_TRUE(plain.Open(folder.Path("plain.tif"), true));
    const std::vector<uint8_t> pixels = Pattern(45);
    ASSERT_TRUE(plain.WriteStrip(pixels.data(), 0, 45));
    plain.Close();
  }
  ASSERT_TRUE(plain.Open(folder.Path("plain.tif"), false));
  EXPECT_FALSE(plain.SaveICCProfile(folder.Path("none.icc")));
  EXPECT_FALSE(std::filesystem::exists(folder.System("none.icc")));
}

TEST_F(QVTiffObjectTest, OnlyByteOrderMarksAreTakenForTiff) {
  folder.Write("ii.bin", "II-anything");
  folder.Write("mm.bin", "MM");
  folder.Write("png.bin", "\x89PNG");
  folder.Write("short.bin", "I");
  EXPECT_TRUE(IsTiffFile(folder.Path("ii.bin")));
  EXPECT_TRUE(IsTiffFile(folder.Path("mm.bin")));
  EXPECT_FALSE(IsTiffFile(folder.Path("png.bin")));
  EXPECT_FALSE(IsTiffFile(folder.Path("short.bin")));
  EXPECT_THROW(IsTiffFile(folder.Path("missing.bin")), QVException);

  // The mark passes; libtiff then refuses the rest.
  QVTiffObject tiff;
  EXPECT_FALSE(tiff.Open(folder.Path("ii.bin"), false));
  EXPECT_FALSE(tiff.IsOpen());
  EXPECT_FALSE(tiff.Open(folder.Path("png.bin"), false));
  // Writing never asks for an existing file.
  FillRGBHeader(tiff, 1);
  EXPECT_TRUE(tiff.Open(folder.Path("new.tif"), true));
  EXPECT_TRUE(tiff.IsOpen());
}

}  // namespace
}  // namespace Quivane
