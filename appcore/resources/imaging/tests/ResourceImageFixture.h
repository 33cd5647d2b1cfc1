#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "appcore/resources/QVResource.h"
#include "appcore/resources/imaging/ResourceServices.h"
#include "appcore/resources/tests/DisplayPercent.h"
#include "buildtools/resource-writer/ResourceFileWriter.h"
#include "buildtools/resource-writer/ResourceSourceParser.h"
#include "foundation/tests/FileTestFolder.h"
#include "imagefile/ImageFileService.h"
#include "raster/QVVOffscreen.h"
#include "raster/tests/OffscreenTestSupport.h"
#include "raster/tests/PixelPoke.h"
#include "raster/tests/PixelProbe.h"

namespace Quivane {

// Resource files holding real PNG images, read with the decoder the application installs.
// Every image is opaque and of one colour, told by its red sample, so a test can see which
// image a piece or cursor was made from.
class ResourceImageTest : public SwapMemoryTest {
 protected:
  void SetUp() override {
    SwapMemoryTest::SetUp();
    InstallResourceServices();
  }
  void TearDown() override {
    QVResource::SetImageDecoder(nullptr);
    QVResource::SetDisplayScaler(nullptr, nullptr);
    SwapMemoryTest::TearDown();
  }

  static void SetDisplayPercent(int32_t percent) {
    QVResource::SetDisplayScaler(DisplayPercent(percent), DisplayPercent(percent));
  }

  static QVVOffscreen::Pointer Plain(int32_t width, int32_t height, uint32_t red) {
    auto image = QVVOffscreen::CreateShared();
    image->Create(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1, QVVOffscreen::kFourChannel);
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) PokePixel(*image, x, y, 255, {0, 0, red, 0});
    }
    return image;
  }

  static uint32_t RedAtCentre(QVVOffscreen& image) {
    return PixelProbe(image).Image(static_cast<int32_t>(image.GetWidth() / 2),
                                   static_cast<int32_t>(image.GetHeight() / 2), 2);
  }

  // Saves a plain image as a PNG file beside the resource sources.
  void WritePng(const std::string& name, int32_t width, int32_t height, uint32_t red) {
    ASSERT_EQ(1, SaveImageFile(m_folder.Path(name), Plain(width, height, red), QVVOffscreen::kFourChannel, 1,
                               72.0, 0));
  }

  // The resource file of `source` (images named relative to the folder), as `name`.
  QVResource::Pointer Resource(const std::string& source, const std::string& name = "module") {
    WriteResource(source, name);
    return std::make_shared<QVResource>(m_folder.Path(name));
  }
  void WriteResource(const std::string& source, const std::string& name = "module") {
    std::vector<uint8_t> bytes = QuivaneResourceWriter::ResourceFileWriter::Write(
        QuivaneResourceWriter::ResourceSourceParser::Parse(source, m_folder.System()));
    m_folder.Write(name, std::string(bytes.begin(), bytes.end()));
  }

  QuivaneFileTests::FileTestFolder m_folder;
};

}  // namespace Quivane
