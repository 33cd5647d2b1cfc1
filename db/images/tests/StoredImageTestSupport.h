#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "db/tests/DBTestFolder.h"
#include "foundation/swap/QVSwapCompressedMemoryAllocator.h"
#include "raster/QVVOffscreen.h"
#include "raster/tests/PixelPoke.h"

namespace Quivane::Testing {

// Offscreens live in swap memory; every test has its own folder for the database file.
class StoredImageTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(1, InitializeSwapMemory()); }
  void TearDown() override { TerminateSwapMemory(); }

  // The colour samples (red, green, blue) and alpha of the pattern at (x, y); alpha is never
  // 0, so every colour is kept by the file. The seed varies the colours.
  static uint8_t Sample(int32_t x, int32_t y, int32_t k, int32_t seed) {
    if (k == 3) return (x + y) % 3 == 0 ? 255 : (x + y) % 3 == 1 ? 128 : 1;
    return static_cast<uint8_t>(x * 7 + y * 13 + k * 61 + seed * 29);
  }

  // A four-channel image of the pattern (samples are held blue first).
  static QVVOffscreen::Pointer MakePattern(int32_t width, int32_t height, int32_t seed) {
    auto image = QVVOffscreen::CreateShared();
    image->SetupFourChannel(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1);
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x)
        PokePixel(*image, x, y, Sample(x, y, 3, seed),
                  {Sample(x, y, 2, seed), Sample(x, y, 1, seed), Sample(x, y, 0, seed), 0});
    return image;
  }

  // The pattern's pixels as Pillow gives an RGBA image: red, green, blue, alpha.
  static std::string PatternBytes(int32_t width, int32_t height, int32_t seed) {
    std::string bytes;
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x)
        for (int32_t k = 0; k < 4; ++k) bytes += static_cast<char>(Sample(x, y, k, seed));
    return bytes;
  }

  // Takes the blob that `select` gives out of the database with the sqlite3 program, decodes
  // it with Pillow and gives Pillow's "mode width height"; `pixels` receives its bytes.
  std::string DecodeStoredPng(const std::string& database, const std::string& select, std::string& pixels) {
    const std::string png = m_folder.File("stored.png");
    const std::string raw = m_folder.File("stored.raw");
    std::remove(png.c_str());
    RunSQLiteShell(database, "SELECT writefile('" + png + "', (" + select + "));");
    const std::string command = "/usr/bin/python3 '" + std::string(QV_TEST_SOURCE_DIR) + "/decode_png.py' '" +
                                png + "' '" + raw + "' 2>&1";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[512];
      while (fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
      EXPECT_EQ(0, pclose(pipe)) << output;
    }
    std::ifstream in(raw, std::ios::binary);
    pixels.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return output;
  }

  DBTestFolder m_folder;
};

}  // namespace Quivane::Testing
