// The display colour translation of a document in sRGB proofed on a CMYK press, warm (every
// colour already in its translation table), over 1 Mpx one TranslateRGB at a time, beside
// one batched 8-bit transform of the colour library over the same pixels through the same
// chain of profiles. Two pictures: uniformly random colours, the worst case for the 64 MiB
// table (nearly every lookup misses the caches), and a 1024 x 1024 picture of smooth
// gradients with some noise, whose neighbouring pixels share table lines as drawings do. The profiles are
// made by the colour library in a temporary folder, which is also the colour work folder holding the table.
#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "appcore/QVApplicationFolderRegistry.h"
#include "color/ColorWorkFolder.h"
#include "color/QVColorManagement.h"
#include "color/QVColorTranslation.h"
#include "foundation/QVIdentifierRegistry.h"
#include "foundation/services/ColorProfileServices.h"
#include "foundation/services/tests/IccTestProfiles.h"
#include "foundation/services/tests/LcmsRgbChain.h"

namespace {

using namespace Quivane;

constexpr size_t kPixels = 1 << 20;

std::vector<uint8_t> RandomPixels() {
  std::vector<uint8_t> pixels(kPixels * 3);
  std::mt19937 rng(3);
  for (uint8_t& v : pixels) v = static_cast<uint8_t>(rng());
  return pixels;
}

std::vector<uint8_t> GradientPixels() {
  std::vector<uint8_t> pixels(kPixels * 3);
  std::mt19937 rng(3);
  for (size_t i = 0; i < kPixels; ++i) {
    const size_t x = i % 1024, y = i / 1024;
    const auto noise = static_cast<int>(rng() % 5);
    pixels[i * 3] = static_cast<uint8_t>(x / 4 + noise);
    pixels[i * 3 + 1] = static_cast<uint8_t>(y / 4);
    pixels[i * 3 + 2] = static_cast<uint8_t>((x + y) / 8 + noise);
  }
  return pixels;
}

struct STranslationSetup {
  IccTestProfiles profiles;
  STranslationSetup() {
    QVIdentifierRegistry::Create();
    CreateApplicationFolderRegistry();
    RegisterColorWorkFolder(profiles.folder);
    SetDefaultRGBProfilePath(profiles.srgb);
  }
  ~STranslationSetup() {
    SetDefaultRGBProfilePath(QVString());
    DestroyApplicationFolderRegistry();
    QVIdentifierRegistry::Destroy();
  }
  std::string Path(const char* name) const { return profiles.systemFolder + "/" + name; }
};

void TranslateAll(QVColorTranslation& translation, const std::vector<uint8_t>& in,
                  std::vector<uint8_t>& out) {
  for (size_t i = 0; i < in.size(); i += 3) {
    uint8_t r = in[i], g = in[i + 1], b = in[i + 2];
    translation.TranslateRGB(r, g, b);
    out[i] = r, out[i + 1] = g, out[i + 2] = b;
  }
}

template <std::vector<uint8_t> (*Pixels)()>
void WarmTranslation(benchmark::State& state) {
  STranslationSetup setup;
  auto document = std::make_shared<QVColorManagement>();
  document->SetSourceProfile(setup.profiles.srgb);
  QVColorTranslation translation;
  translation.SetColorSource(document);
  translation.SetProofProfile(setup.profiles.cmyk, 1);
  const std::vector<uint8_t> in = Pixels();
  std::vector<uint8_t> out(in.size());
  TranslateAll(translation, in, out);  // every colour into the table
  for (auto _ : state) {
    TranslateAll(translation, in, out);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.counters["table"] = translation.GetTable() != nullptr ? 1 : 0;
}

template <std::vector<uint8_t> (*Pixels)()>
void BatchedTransform(benchmark::State& state) {
  STranslationSetup setup;
  const std::string srgb = setup.Path("display-rgb.icc");
  const std::string press = setup.Path("press.icc");
  const LcmsRgbChain chain({srgb, press, press, srgb},
                           {INTENT_PERCEPTUAL, INTENT_PERCEPTUAL, INTENT_PERCEPTUAL, INTENT_PERCEPTUAL});
  const std::vector<uint8_t> in = Pixels();
  std::vector<uint8_t> out(in.size());
  for (auto _ : state) {
    chain.Apply(in.data(), out.data(), kPixels);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK_TEMPLATE(WarmTranslation, RandomPixels)
    ->Name("Translate1MpxRandom/WarmTable")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BatchedTransform, RandomPixels)
    ->Name("Translate1MpxRandom/Baseline")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(WarmTranslation, GradientPixels)
    ->Name("Translate1MpxGradient/WarmTable")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BatchedTransform, GradientPixels)
    ->Name("Translate1MpxGradient/Baseline")
    ->Unit(benchmark::kMillisecond);

}  // namespace
