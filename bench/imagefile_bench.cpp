// Saving and loading a 4096 x 4096 8-bit colour-alpha PNG through the image service,
// against libpng writing and reading the same pixels from one flat buffer with the same
// settings (compression level 9, the sub filter, the same text and pHYs chunks).
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/PaintedLayer.h"
#include "foundation/QVDataStream.h"
#include "foundation/QVExportStream.h"
#include "foundation/QVImportStream.h"
#include "foundation/QVString.h"
#include "foundation/swap/QVSwapCompressedMemoryAllocator.h"
#include "imagefile/ImageFileService.h"
#include "raster/QVVOffscreen.h"

namespace {

using namespace Quivane;
using PaintedLayer::Alpha;
using PaintedLayer::Sample;

constexpr uint32_t kSide = 4096;

struct SwapMemory {
  SwapMemory() { InitializeSwapMemory(); }
  ~SwapMemory() { TerminateSwapMemory(); }
};

std::vector<uint8_t> FlatRgba() {
  std::vector<uint8_t> rgba(size_t{kSide} * kSide * 4);
  for (uint32_t y = 0; y < kSide; ++y)
    for (uint32_t x = 0; x < kSide; ++x) {
      uint8_t* p = rgba.data() + (size_t{y} * kSide + x) * 4;
      p[0] = Sample(x, y, 0);
      p[1] = Sample(x, y, 1);
      p[2] = Sample(x, y, 2);
      p[3] = Alpha(x, y);
    }
  return rgba;
}

void AppendBytes(png_structp png, png_bytep data, png_size_t count) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + count);
}
void FlushNothing(png_structp) {}

std::vector<uint8_t> LibpngWrite(const std::vector<uint8_t>& rgba) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, AppendBytes, FlushNothing);
  png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 9);
  png_text text{};
  text.compression = PNG_TEXT_COMPRESSION_NONE;
  text.key = const_cast<png_charp>("Software");
  text.text = const_cast<png_charp>("Brantide Vellum Tool");
  png_set_text(png, info, &text, 1);
  png_set_pHYs(png, info, 2834, 2834, PNG_RESOLUTION_METER);
  png_write_info(png, info);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  std::vector<png_bytep> rows(kSide);
  for (uint32_t y = 0; y < kSide; ++y) rows[y] = const_cast<png_bytep>(rgba.data() + size_t{y} * kSide * 4);
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

struct SMemorySource {
  const uint8_t* bytes;
  size_t size;
  size_t at;
};
void ReadBytes(png_structp png, png_bytep data, png_size_t count) {
  auto* source = static_cast<SMemorySource*>(png_get_io_ptr(png));
  if (source->at + count > source->size) png_error(png, "short");
  std::memcpy(data, source->bytes + source->at, count);
  source->at += count;
}

void LibpngRead(const std::vector<uint8_t>& file, std::vector<uint8_t>& rgba) {
  SMemorySource source{file.data(), file.size(), 0};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_read_fn(png, &source, ReadBytes);
  png_read_info(png, info);
  std::vector<png_bytep> rows(kSide);
  for (uint32_t y = 0; y < kSide; ++y) rows[y] = rgba.data() + size_t{y} * kSide * 4;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
}

std::shared_ptr<QVDataStream> StreamOf(const std::vector<uint8_t>& bytes) {
  auto stream = std::make_shared<QVDataStream>();
  stream->Write(bytes.data(), static_cast<int32_t>(bytes.size()));
  return stream;
}

void PngSaveService(benchmark::State& state) {
  SwapMemory swap;
  auto image = PaintedLayer::Make(kSide);
  for (auto _ : state) {
    auto out = std::make_shared<QVDataStream>();
    int32_t length = 0;
    {
      QVExportStream stream(out);
      benchmark::DoNotOptimize(
          SaveImageToStream(QVString("png"), stream, 0, image, 0x21, 1, 72.0, 0, length));
    }
    state.counters["bytes"] = static_cast<double>(length);
  }
}

void PngSaveBaseline(benchmark::State& state) {
  const auto rgba = FlatRgba();
  for (auto _ : state) {
    auto file = LibpngWrite(rgba);
    state.counters["bytes"] = static_cast<double>(file.size());
  }
}

void PngLoadService(benchmark::State& state) {
  SwapMemory swap;
  auto stream = StreamOf(LibpngWrite(FlatRgba()));
  const auto length = static_cast<int32_t>(stream->GetLength());
  for (auto _ : state) {
    QVImportStream input(stream);
    double resolution = 0;
    auto image = LoadImageFromStream(input, 0, length, QVString("png"), false, 0, false, 0, 0, resolution);
    if (!image || image->GetWidth() != kSide) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(image);
  }
}

void PngLoadBaseline(benchmark::State& state) {
  const auto file = LibpngWrite(FlatRgba());
  for (auto _ : state) {
    // The flat buffer is made afresh each time, as the service makes its offscreen.
    std::vector<uint8_t> rgba(size_t{kSide} * kSide * 4);
    LibpngRead(file, rgba);
    benchmark::DoNotOptimize(rgba.data());
  }
}

}  // namespace

BENCHMARK(PngSaveService)
    ->Name("PngSave4096/Service")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(PngSaveBaseline)
    ->Name("PngSave4096/Baseline")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(PngLoadService)
    ->Name("PngLoad4096/Service")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();
BENCHMARK(PngLoadBaseline)
    ->Name("PngLoad4096/Baseline")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();
