// The clipboard's image and large-data paths. Images: a 4096 x 4096 colour-alpha layer made
// into the clipboard's PNG (composed over white), against libpng encoding the same composed
// pixels from one flat buffer with the same settings (RGB, level 1, default filters).
// Large data: 16 MiB of private data read by a second X connection through INCR from the
// clipboard on a private Xvfb, against memcpy of the same bytes.
#include "bench/PaintedLayer.h"
#include "platform/tests/X11TransferPeer.h"
#include "platform/tests/XvfbServer.h"
// clang-format off
#include <benchmark/benchmark.h>
#include <png.h>
// clang-format on

#include <chrono>
#include <cstring>
#include <future>
#include <vector>

#include "foundation/QVIdentifierRegistry.h"
#include "foundation/swap/QVSwapCompressedMemoryAllocator.h"
#include "platform/posix/BitmapFormData.h"
#include "platform/posix/TransferFormatTable.h"
#include "platform/posix/TransferTargets.h"
#include "platform/x11/X11Clipboard.h"
#include "raster/QVVOffscreen.h"

namespace {

using namespace Quivane;
using PaintedLayer::Alpha;
using PaintedLayer::Sample;

constexpr uint32_t kSide = 4096;
constexpr int32_t kLargeData = 16 << 20;
constexpr int32_t kPrivateKind = 7301;

struct SwapMemory {
  SwapMemory() { InitializeSwapMemory(); }
  ~SwapMemory() { TerminateSwapMemory(); }
};

// The same pixels as the layer, already composed over white, in RGB rows.
std::vector<uint8_t> ComposedRgb() {
  std::vector<uint8_t> rgb(size_t{kSide} * kSide * 3);
  for (uint32_t y = 0; y < kSide; ++y)
    for (uint32_t x = 0; x < kSide; ++x) {
      const uint8_t colour[4] = {Sample(x, y, 2), Sample(x, y, 1), Sample(x, y, 0), 0};
      uint8_t mixed[4];
      CompositeOverWhite(mixed, colour, Alpha(x, y));
      uint8_t* p = rgb.data() + (size_t{y} * kSide + x) * 3;
      p[0] = mixed[2];
      p[1] = mixed[1];
      p[2] = mixed[0];
    }
  return rgb;
}

void AppendBytes(png_structp png, png_bytep data, png_size_t count) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + count);
}
void FlushNothing(png_structp) {}

size_t LibpngWrite(const std::vector<uint8_t>& rgb) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) return 0;
  png_set_write_fn(png, &out, &AppendBytes, &FlushNothing);
  png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 1);
  png_write_info(png, info);
  for (uint32_t y = 0; y < kSide; ++y)
    png_write_row(png, const_cast<png_bytep>(rgb.data() + size_t{y} * kSide * 3));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out.size();
}

void ClipboardPng_Baseline(benchmark::State& state) {
  const std::vector<uint8_t> rgb = ComposedRgb();
  for (auto _ : state) benchmark::DoNotOptimize(LibpngWrite(rgb));
}

void ClipboardPng_MakeBitmapFormData(benchmark::State& state) {
  SwapMemory swap;
  QVIdentifierRegistry::Create();
  TransferFormatTable::InitTransferFormats();
  auto layer = PaintedLayer::Make(kSide);
  for (auto _ : state) benchmark::DoNotOptimize(MakeBitmapFormData(*layer, kClipboardBitmap));
  TransferFormatTable::ShutdownTransferFormats();
}

void Incr16MiB_Baseline(benchmark::State& state) {
  std::vector<uint8_t> from(kLargeData, 7), to(kLargeData);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), to.size());
    benchmark::DoNotOptimize(to.data());
  }
}

void Incr16MiB_X11(benchmark::State& state) {
  Legacy::XvfbServer server;
  if (!server.Start()) {
    state.SkipWithError("Xvfb is not available");
    return;
  }
  QVIdentifierRegistry::Create();
  TransferFormatTable::InitTransferFormats();
  TransferFormatTable::RegisterTransferFormat(kPrivateKind, QVString(u"BenchData"));
  Display* display = XOpenDisplay(nullptr);
  {
    // Gone before its connection closes.
    Legacy::X11Clipboard clipboard(display, nullptr);
    QVData data;
    std::memset(data.SetSize(kLargeData), 7, kLargeData);
    std::vector<NativeFormDataPtr> items;
    items.push_back(MakePrivateFormData(kPrivateKind, data));
    clipboard.SetContents(std::move(items), {});
    const std::string target =
        TransferTargets::GetTargetName(TransferFormatTable::GetClipboardFormatOfKind(kPrivateKind));
    X11TransferPeer peer;
    for (auto _ : state) {
      X11TransferPeer::Bytes bytes;
      // The reader says when it is done, so the owner's wait ends with the transfer.
      auto read = std::async(std::launch::async, [&] {
        const bool done = peer.Convert("CLIPBOARD", target.c_str(), bytes);
        peer.SendMessage(clipboard.GetWindow(), "BENCH_READ", 0, 0, 0, 0, 0);
        return done;
      });
      while (read.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        clipboard.WaitUntil(
            [&] { return read.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
      if (!read.get() || bytes.size() != static_cast<size_t>(kLargeData) + 45)
        state.SkipWithError("transfer failed");
    }
  }
  XCloseDisplay(display);
  TransferFormatTable::ShutdownTransferFormats();
}

}  // namespace

BENCHMARK(ClipboardPng_Baseline)->Name("ClipboardPng/Baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(ClipboardPng_MakeBitmapFormData)
    ->Name("ClipboardPng/MakeBitmapFormData")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Incr16MiB_Baseline)->Name("Incr16MiB/Baseline")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Incr16MiB_X11)->Name("Incr16MiB/X11Clipboard")->Unit(benchmark::kMillisecond)->UseRealTime();
