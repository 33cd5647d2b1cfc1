#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "foundation/swap/QVSwapCompressedMemoryAllocator.h"
#include "foundation/tests/FileTestFolder.h"
#include "raster/QVVOffscreen.h"
#include "raster/tests/PixelPoke.h"
#include "raster/tests/PixelProbe.h"

namespace Quivane {

// Offscreens live in swap memory; every test gets a fresh folder for its files.
class ImageFileTest : public ::testing::Test {
 public:
  static uint32_t Sample(int32_t x, int32_t y, int32_t k, uint32_t full) {
    return ((x * 29 + y * 53 + k * 101) * (full == 0xFF ? 1u : 257u) + static_cast<uint32_t>(k * 7)) & full;
  }

 protected:
  void SetUp() override { ASSERT_EQ(1, InitializeSwapMemory()); }
  void TearDown() override { TerminateSwapMemory(); }

  // Runs the independent PNG tool (Debian's Python with Pillow) and gives what it printed.
  static std::string RunTool(const std::string& arguments) {
    const std::string command =
        "/usr/bin/python3 '" + std::string(QV_TEST_SOURCE_DIR) + "/png_tool.py' " + arguments + " 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return "popen failed";
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    const int status = pclose(pipe);
    EXPECT_EQ(0, status) << command << "\n" << output;
    return output;
  }

  static std::string ReadBytes(const std::string& systemPath) {
    std::ifstream in(systemPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // An image of the format and channel width with a deterministic pattern left of
  // `written`: colour samples vary with x, y and the sample, alpha runs through 0, partial
  // and full values. Right of it the pattern's blocks are transparent, and blocks that
  // lie wholly right of it are never written.
  static QVVOffscreen::Pointer MakePattern(int32_t format, int32_t channelBytes, int32_t width,
                                           int32_t height, int32_t written) {
    auto image = QVVOffscreen::CreateShared();
    image->Create(width, height, channelBytes, format);
    const uint32_t full = channelBytes == 1 ? 0xFF : 0xFFFF;
    const int32_t blockEnd = std::min(width, (written + 255) / 256 * 256);
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < blockEnd; ++x) {
        if (x >= written) {
          PokePixel(*image, x, y, 0,
                    format == QVVOffscreen::kSingleChannel ? std::initializer_list<uint32_t>{}
                    : format == QVVOffscreen::kGrayAlpha   ? std::initializer_list<uint32_t>{0}
                                                           : std::initializer_list<uint32_t>{0, 0, 0, 0});
          continue;
        }
        const uint32_t alpha = (x + y) % 7 == 0       ? 0
                               : (x + 2 * y) % 3 == 0 ? full
                                                      : ((x * 37 + y * 11) * 257u) & full;
        if (format == QVVOffscreen::kSingleChannel)
          PokePixel(*image, x, y, Sample(x, y, 0, full), {});
        else if (format == QVVOffscreen::kGrayAlpha)
          PokePixel(*image, x, y, alpha, {Sample(x, y, 0, full)});
        else
          PokePixel(*image, x, y, alpha,
                    {Sample(x, y, 0, full), Sample(x, y, 1, full), Sample(x, y, 2, full), 0});
      }
    }
    return image;
  }
  QuivaneFileTests::FileTestFolder m_folder;
};

}  // namespace Quivane
