// The display kernels and the mip-map and mesh work beside plain baselines of the same
// pixels on one thread: pixman's bilinear transformed copy for the scaled kernels, a flat
// 2 x 2 box reduction for the level update, a memcpy of the planes for the identity mesh.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "foundation/swap/QVSwapCompressedMemoryAllocator.h"
#include "raster/QVTMSplineInfo.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/mipmap/QVMipmap.h"
#include "raster/render/ScaledKernels.h"

namespace {

using namespace Quivane;

struct SwapMemory {
  SwapMemory() { InitializeSwapMemory(); }
  ~SwapMemory() { TerminateSwapMemory(); }
};

// A four-channel image of random pixels, every block written; `flat` receives the same
// pixels as premultiplied a8r8g8b8 when given.
QVVOffscreen::Pointer RandomImage(int32_t side, int32_t code, std::vector<uint32_t>* flat) {
  auto image = QVVOffscreen::CreateShared();
  image->Create(side, side, 1, code);
  if (flat != nullptr) flat->assign(static_cast<size_t>(side) * side, 0);
  const SBlockLayout l = image->GetBlockData();
  std::mt19937 rng(9);
  for (int32_t i = 0; i < image->GetBlockCount(); ++i) {
    const SRect block = image->GetBlockRect(i);
    uint8_t* bytes = image->LockBlock(i, true, nullptr);
    for (int32_t y = block.top; y < std::min(block.bottom, side); ++y)
      for (int32_t x = block.left; x < std::min(block.right, side); ++x) {
        const size_t lx = x - block.left, ly = y - block.top;
        const uint32_t pick = rng() % 4;
        const auto alpha = static_cast<uint8_t>(pick == 0 ? 0 : pick == 1 ? 255 : rng());
        bytes[ly * l.OffsetAlphaRowBytes + lx * l.OffsetAlphaPixelBytes] = alpha;
        if ((code & 0x70) == 0) continue;
        uint8_t* color =
            bytes + l.OffsetImageBlockBytes + ly * l.OffsetImageRowBytes + lx * l.OffsetImagePixelBytes;
        for (int k = 0; k < 4; ++k) color[k] = static_cast<uint8_t>(rng());
        if (flat != nullptr) {
          uint32_t p = uint32_t{alpha} << 24;
          for (int k = 0; k < 3; ++k) p |= uint32_t(color[k] * alpha / 255) << (8 * k);
          (*flat)[static_cast<size_t>(y) * side + x] = p;
        }
      }
    image->UnlockBlock(i, true);
  }
  return image;
}

constexpr int32_t kSourceSide = 1024;
constexpr int32_t kViewSide = 1024;  // 1 Mpx of view

// A 30 degree, 137 % view centred on the source: render to source.
SAffineMatrix ViewInverse() {
  SAffineMatrix forward{1.37, 0, 0, 0, 1.37, 0};
  forward.Rotate(30);
  SAffineMatrix inverse;
  forward.Invert(inverse);
  const SPointD at = inverse.Apply(SPointD{kViewSide / 2.0, kViewSide / 2.0});
  inverse.tx += kSourceSide / 2.0 - at.x;
  inverse.ty += kSourceSide / 2.0 - at.y;
  return inverse;
}

void ScaledKernel(benchmark::State& state, void (*kernel)(const SScaledKernelArguments&)) {
  SwapMemory swap;
  QVVOffscreen::Pointer source = RandomImage(kSourceSide, 0x21, nullptr);
  auto view = QVVOffscreen::CreateShared();
  view->SetupFourChannel(kViewSide, kViewSide, 1);
  const SCheckerBackground checker;
  for (auto _ : state) {
    QVVOffscreenAccessor writing(view.get());
    QVVOffscreenAccessor reading(source.get());
    writing.BeginAll(1);
    reading.BeginAll(0);
    for (int32_t i = 0; i < view->GetBlockCount(); ++i) {
      SScaledKernelArguments arguments;
      arguments.destination = &writing;
      arguments.rect = view->GetBlockRect(i);
      arguments.source = &reading;
      arguments.inverse = ViewInverse();
      arguments.background = &checker;
      arguments.footprint = static_cast<int32_t>(256 / 1.37 + 0.5);
      kernel(arguments);
    }
  }
  state.SetItemsProcessed(state.iterations() * kViewSide * kViewSide);
}

void ScaledPixman(benchmark::State& state) {
  SwapMemory swap;
  std::vector<uint32_t> pixels;
  RandomImage(kSourceSide, 0x21, &pixels);
  std::vector<uint32_t> out(static_cast<size_t>(kViewSide) * kViewSide);
  pixman_image_t* source =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, kSourceSide, kSourceSide, pixels.data(), kSourceSide * 4);
  pixman_image_t* destination =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, kViewSide, kViewSide, out.data(), kViewSide * 4);
  const SAffineMatrix m = ViewInverse();
  pixman_transform_t transform;
  pixman_transform_init_identity(&transform);
  transform.matrix[0][0] = pixman_double_to_fixed(m.a);
  transform.matrix[0][1] = pixman_double_to_fixed(m.b);
  transform.matrix[0][2] = pixman_double_to_fixed(m.tx);
  transform.matrix[1][0] = pixman_double_to_fixed(m.c);
  transform.matrix[1][1] = pixman_double_to_fixed(m.d);
  transform.matrix[1][2] = pixman_double_to_fixed(m.ty);
  pixman_image_set_transform(source, &transform);
  pixman_image_set_filter(source, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, destination, 0, 0, 0, 0, 0, 0, kViewSide,
                             kViewSide);
    benchmark::DoNotOptimize(out.data());
  }
  pixman_image_unref(source);
  pixman_image_unref(destination);
  state.SetItemsProcessed(state.iterations() * kViewSide * kViewSide);
}

BENCHMARK_CAPTURE(ScaledKernel, integer, ComposeScaledBilinear)
    ->Name("Bilinear30deg137pct/Integer")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ScaledKernel, simd, ComposeScaledBilinearSimd)
    ->Name("Bilinear30deg137pct/Simd")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ScaledPixman)->Name("Bilinear30deg137pct/Baseline")->Unit(benchmark::kMillisecond);

constexpr int32_t kBaseSide = 4096;

void UpdateLevelOne(benchmark::State& state) {
  SwapMemory swap;
  QVMipmap::Pointer mipmap = QVMipmap::Create(nullptr);
  mipmap->SetBaseOffscreen(RandomImage(kBaseSide, 0x21, nullptr));
  mipmap->AllocateLevels(0, 0, 1);
  const SRect level = mipmap->GetLevelOffscreen(1)->GetBounds();
  for (auto _ : state) {
    mipmap->InvalidateAll(true);
    mipmap->UpdateLevel(level, 1);
  }
}

// Five planes of bytes (alpha and four colour samples) halved by plain 2 x 2 means.
void BoxReduce(benchmark::State& state) {
  const size_t side = kBaseSide;
  std::vector<uint8_t> base(side * side * 5);
  std::mt19937 rng(9);
  for (auto& byte : base) byte = static_cast<uint8_t>(rng());
  std::vector<uint8_t> half((side / 2) * (side / 2) * 5);
  for (auto _ : state) {
    for (size_t plane = 0; plane < 5; ++plane) {
      const uint8_t* from = base.data() + plane * side * side;
      uint8_t* to = half.data() + plane * (side / 2) * (side / 2);
      for (size_t y = 0; y < side / 2; ++y)
        for (size_t x = 0; x < side / 2; ++x) {
          const uint8_t* p = from + 2 * y * side + 2 * x;
          to[y * (side / 2) + x] = static_cast<uint8_t>((p[0] + p[1] + p[side] + p[side + 1]) >> 2);
        }
    }
    benchmark::DoNotOptimize(half.data());
  }
}

BENCHMARK(UpdateLevelOne)->Name("MipmapLevel1Of4096/UpdateLevel")->Unit(benchmark::kMillisecond);
BENCHMARK(BoxReduce)->Name("MipmapLevel1Of4096/Baseline")->Unit(benchmark::kMillisecond);

constexpr int32_t kMeshSide = 1024;

void IdentityMesh(benchmark::State& state) {
  SwapMemory swap;
  QVVOffscreen::Pointer source = RandomImage(kMeshSide, 0x21, nullptr);
  auto target = QVVOffscreen::CreateShared();
  target->SetupFourChannel(kMeshSide, kMeshSide, 1);
  const SRect rect{0, 0, kMeshSide, kMeshSide};
  std::vector<SPointD> points;
  for (int32_t r = 0; r < 5; ++r)
    for (int32_t c = 0; c < 5; ++c) points.push_back(SPointD{kMeshSide * c / 4.0, kMeshSide * r / 4.0});
  QVTMSplineInfo mesh;
  mesh.SetMesh(5, 5, rect, points);
  for (auto _ : state) mesh.Render(*target, *source, rect, rect, false);
}

void PlaneCopy(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(kMeshSide) * kMeshSide * 5;
  std::vector<uint8_t> from(bytes, 7);
  std::vector<uint8_t> to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
  }
}

BENCHMARK(IdentityMesh)->Name("IdentityMesh1024/Plain")->Unit(benchmark::kMillisecond);
BENCHMARK(PlaneCopy)->Name("IdentityMesh1024/Baseline")->Unit(benchmark::kMillisecond);

}  // namespace
