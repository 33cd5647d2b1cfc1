#include <gtest/gtest.h>
#include <lcms2.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>

#include "appcore/QVApplicationFolderRegistry.h"
#include "color/ColorWorkFolder.h"
#include "color/QVColorManagement.h"
#include "foundation/QVIdentifierRegistry.h"
#include "foundation/services/ColorProfileServices.h"
#include "foundation/services/tests/IccTestProfiles.h"
#include "foundation/services/tests/LcmsRgbChain.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/draw/QVVOffscreenGraphicContext.h"
#include "raster/render/DisplaySettings.h"
#include "raster/render/QVRender.h"
#include "raster/render/tests/RenderTestDoubles.h"
#include "raster/render/tests/ScaledKernelReference.h"
#include "raster/tests/OffscreenTestSupport.h"

namespace Quivane {
namespace {

constexpr int32_t kWidth = 600;
constexpr int32_t kHeight = 520;

// A layer of random pixels (alphas clustered at 0 and 255); `paper` makes it opaque white
// except a transparent band on the left, where the checker shows.
QVMipmap::Pointer MakeLayer(uint32_t seed, bool paper) {
  QVVOffscreen::Pointer base = QVVOffscreen::CreateShared();
  base->SetupFourChannel(kWidth, kHeight, 1);
  std::mt19937 random(seed);
  {
    QVVOffscreenAccessor writing(base.get());
    EXPECT_EQ(writing.BeginAll(1), 1);
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) {
        writing.MoveTo(x, y);
        const uint32_t r = random();
        uint8_t* p = writing.GetPixel();
        for (int k = 0; k < 3; ++k) p[k] = paper ? 255 : static_cast<uint8_t>(random());
        *writing.GetAlpha() = paper
                                  ? (x < 100 ? 0 : 255)
                                  : ((r & 3) == 0 ? 0 : ((r & 3) == 1 ? static_cast<uint8_t>(r >> 8) : 255));
      }
  }
  QVMipmap::Pointer mipmap = QVMipmap::Create(nullptr);
  mipmap->SetBaseOffscreen(base);
  mipmap->BuildLevels(0, 0, 0);
  return mipmap;
}

QVMipmap::Pointer MakeRenderMipmap(uint32_t width, uint32_t height) {
  QVVOffscreen::Pointer base = QVVOffscreen::CreateShared();
  base->SetupFourChannel(width, height, 1);
  QVMipmap::Pointer mipmap = QVMipmap::Create(nullptr);
  mipmap->SetBaseOffscreen(base);
  mipmap->AllocateLevels(0, 0, 0);
  return mipmap;
}

SPixel ReadPixel(QVVOffscreen& image, int32_t x, int32_t y) {
  QVVOffscreenAccessor reading(&image);
  EXPECT_EQ(reading.BeginRect(0, SRect{x, y, x + 1, y + 1}), 1);
  reading.MoveTo(x, y);
  SPixel p{};
  // A pixel of a block never written reads as nothing.
  if (reading.GetAlpha() == nullptr) return p;
  std::memcpy(p.bgr, reading.GetPixel(), 4);
  p.a = *reading.GetAlpha();
  return p;
}

SImage ToImage(QVVOffscreen& image) {
  SImage out;
  out.width = static_cast<int32_t>(image.GetWidth());
  out.height = static_cast<int32_t>(image.GetHeight());
  out.color.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
  out.alpha.assign(static_cast<size_t>(out.width) * out.height, 0);
  out.stored.assign(static_cast<size_t>(out.width) * out.height, true);
  QVVOffscreenAccessor reading(&image);
  EXPECT_EQ(reading.BeginAll(0), 1);
  for (int32_t y = 0; y < out.height; ++y)
    for (int32_t x = 0; x < out.width; ++x) {
      reading.MoveTo(x, y);
      const size_t at = static_cast<size_t>(y) * out.width + x;
      std::memcpy(&out.color[at * 4], reading.GetPixel(), 4);
      out.alpha[at] = *reading.GetAlpha();
    }
  return out;
}

class QVRenderDrawTest : public SwapMemoryTest {
 protected:
  void SetUp() override {
    SwapMemoryTest::SetUp();
    SetDisplayThreadCount(11);
    canvas = std::make_shared<TestRenderCanvas>(
        std::vector<STestLayer>{
            {MakeLayer(1, true), 256, 0}, {MakeLayer(2, false), 128, 0}, {MakeLayer(3, false), 128, 2}},
        MakeRenderMipmap(kWidth, kHeight));
    view = QVVOffscreen::CreateShared();
    view->SetupFourChannel(800, 700, 1);
    context.SetTarget(view);
    context.SetClipRect(SRect{0, 0, 800, 700});
    target = QVRenderTarget{&context, SRect{0, 0, 800, 700}};
  }
  void TearDown() override {
    context.SetTarget(nullptr);
    view.reset();
    canvas.reset();
    SetDisplayThreadCount(0);
    SwapMemoryTest::TearDown();
  }

  std::unique_ptr<QVRender> MakeRender(double zoom, double angle, int32_t quality, int32_t limit = 10) {
    auto render = std::make_unique<QVRender>();
    render->SetSimdKernelsAllowed(0);
    render->SetQuality(quality);
    render->SetThreadLimit(limit);
    render->SetTarget(TestRenderDocument(canvas));
    render->SetView(zoom, angle, 0, 0);
    render->ExposeViewRect(target, target.bounds, 0, 1);
    return render;
  }

  // The view pixel showing render point (x, y).
  SPixel Shown(const QVRender& render, int32_t x, int32_t y) {
    const SPoint at = render.RenderPointToView(target.bounds, SPoint{x, y});
    return ReadPixel(*view, at.x, at.y);
  }

  // Every render pixel against the layers recomposed on their own and resampled by the
  // kernels' reference, block by block as the cache is laid out; colour channels may differ
  // by `tolerance` (the SIMD kernels round their weights differently).
  void ExpectMatchesReference(const QVRender& render, Kind kind, int tolerance = 0) {
    const int32_t level = render.GetLevel();
    const QVVOffscreen::Pointer layer0 = canvas->layers[0].pixels->GetLevelOffscreen(level);
    QVVOffscreen::Pointer composed = QVVOffscreen::CreateShared();
    composed->SetupFourChannel(layer0->GetWidth(), layer0->GetHeight(), 1);
    QVBlockRender renderer;
    QVVBlockGetter blocks(composed.get(), composed->GetBounds());
    SRect block;
    while (blocks.Next(block) != 0) canvas->ComposeInto(*composed, block, level, renderer, nullptr);
    const SImage image = ToImage(*composed);
    const SCheckerBackground checker;
    const SAffineMatrix& inverse = render.GetRenderToLevelMatrix();
    const auto c = static_cast<int32_t>((1.0 / render.GetScale() + 1.0 / 512) * 256);
    const Reference reference(image, &checker, c, false);
    const QVRenderVOffscreen& cache = *render.GetViewCache();
    const SRenderSize size = render.GetRenderSize();
    int32_t failures = 0;
    for (int32_t y = 0; y < size.height && failures < 5; ++y)
      for (int32_t x = 0; x < size.width && failures < 5; ++x) {
        const SRect rect = cache.GetBlockRect(cache.GetBlockIndexAt(x, y));
        SPixel expected{};
        if (kind == Kind::kNearest && c == 256 && inverse.a == 1 && inverse.d == 1) {
          expected = SPixel{{image.Color(x, y)[0], image.Color(x, y)[1], image.Color(x, y)[2], 0},
                            image.alpha[static_cast<size_t>(y) * image.width + x]};
          const uint8_t* k = (((x >> 4) + (y >> 4)) & 1) == 0 ? checker.first : checker.second;
          for (int m = 0; m < 3; ++m)
            expected.bgr[m] =
                static_cast<uint8_t>((expected.bgr[m] * expected.a + k[m] * (255 - expected.a)) / 255);
          expected.a = 255;
        } else {
          const SPointD start = inverse.Apply(SPointD{rect.left + 0.5, rect.top + 0.5});
          const SPointD column = inverse.Apply(SPointD{rect.left + 1.5, rect.top + 0.5});
          const SPointD row = inverse.Apply(SPointD{rect.left + 0.5, rect.top + 1.5});
          const int64_t sx = Fixed(start.x) + (y - rect.top) * Fixed(row.x - start.x) +
                             (x - rect.left) * Fixed(column.x - start.x);
          const int64_t sy = Fixed(start.y) + (y - rect.top) * Fixed(row.y - start.y) +
                             (x - rect.left) * Fixed(column.y - start.y);
          reference.Compute(kind, x, y, sx, sy, reference.Footprint(sx, sy), expected);
        }
        const SPixel got = Shown(render, x, y);
        bool same = got.a == expected.a;
        for (int m = 0; m < 3; ++m) same = same && std::abs(got.bgr[m] - expected.bgr[m]) <= tolerance;
        if (!same) {
          ++failures;
          ADD_FAILURE() << "render " << x << ", " << y << ": got " << int(got.bgr[0]) << " "
                        << int(got.bgr[1]) << " " << int(got.bgr[2]) << " / " << int(got.a) << ", expected "
                        << int(expected.bgr[0]) << " " << int(expected.bgr[1]) << " " << int(expected.bgr[2])
                        << " / " << int(expected.a);
        }
      }
  }

  std::shared_ptr<TestRenderCanvas> canvas;
  QVVOffscreen::Pointer view;
  QVVOffscreenGraphicContext context;
  QVRenderTarget target;
};

TEST_F(QVRenderDrawTest, ZoomsAndAnglesMatchAnIndependentRecomposition) {
  struct SCase {
    double zoom, angle;
    int32_t quality;
    Kind kind;
  };
  // 100 % straight copies level 0 over the checker; the others resample.
  const SCase cases[] = {{100, 0, 1, Kind::kNearest},
                         {100, 17, 1, Kind::kBilinear},
                         {50, 17, 1, Kind::kBilinear},
                         {30, 17, 2, Kind::kReduce}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " angle " << c.angle);
    std::unique_ptr<QVRender> render = MakeRender(c.zoom, c.angle, c.quality);
    render->Draw(target, target.bounds);
    ExpectMatchesReference(*render, c.kind);
  }
}

// The redraw through the SIMD kernels: the copy over the checker at 100 %, bilinear at 100 %
// and 50 %, area enlarging at 120 % (the largest that the view shows whole).
TEST_F(QVRenderDrawTest, TheSimdKernelsRedrawLikeTheReference) {
  const int32_t wasEnabled = IsSimdSamplingEnabled();
  SetSimdSamplingEnabled(1);
  struct SCase {
    double zoom, angle;
    Kind kind;
  };
  const SCase cases[] = {{100, 0, Kind::kNearest},
                         {100, 17, Kind::kBilinear},
                         {50, 17, Kind::kBilinear},
                         {120, 5, Kind::kEnlarge}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " angle " << c.angle);
    std::unique_ptr<QVRender> render = MakeRender(c.zoom, c.angle, c.kind == Kind::kEnlarge ? 1 : 2);
    render->SetSimdKernelsAllowed(1);
    render->Draw(target, target.bounds);
    // The copy's blend is exact in both forms.
    ExpectMatchesReference(*render, c.kind, c.kind == Kind::kNearest ? 0 : 1);
  }
  SetSimdSamplingEnabled(wasEnabled);
}

TEST_F(QVRenderDrawTest, MarginsGetTheOutsideColour) {
  std::unique_ptr<QVRender> render = MakeRender(100, 0, 1);
  render->Draw(target, target.bounds);
  const SPoint corner = render->RenderPointToView(target.bounds, SPoint{0, 0});
  ASSERT_GT(corner.x, 0);
  ASSERT_GT(corner.y, 0);
  for (const SPoint p :
       {SPoint{0, 0}, SPoint{corner.x - 1, corner.y}, SPoint{799, 699}, SPoint{corner.x, 0}}) {
    const SPixel got = ReadPixel(*view, p.x, p.y);
    EXPECT_EQ(got.bgr[0], 200);
    EXPECT_EQ(got.bgr[1], 200);
    EXPECT_EQ(got.bgr[2], 200);
  }
}

TEST_F(QVRenderDrawTest, ARedrawWithoutChangeComposesAndResamplesNothing) {
  std::unique_ptr<QVRender> render = MakeRender(50, 17, 1);
  render->Draw(target, target.bounds);
  const int32_t composed = canvas->composed;
  EXPECT_GT(composed, 0);
  // A mark in the cache survives only when nothing is resampled over it.
  const QVVOffscreen::Pointer cache = render->GetViewCache()->GetOffscreen();
  const SPoint origin = render->GetViewCache()->GetOrigin();
  {
    QVVOffscreenAccessor writing(cache.get());
    ASSERT_EQ(writing.BeginRect(1, SRect{300 - origin.x, 300 - origin.y, 301 - origin.x, 301 - origin.y}), 1);
    writing.MoveTo(300 - origin.x, 300 - origin.y);
    writing.GetPixel()[0] = 7;
  }
  render->Draw(target, target.bounds);
  EXPECT_EQ(canvas->composed, composed);
  EXPECT_EQ(Shown(*render, 300, 300).bgr[0], 7);
}

TEST_F(QVRenderDrawTest, AForcedSmallExposureRedrawsOnlyItsPixels) {
  std::unique_ptr<QVRender> render = MakeRender(100, 17, 1);
  render->Draw(target, target.bounds);
  const QVVOffscreen::Pointer cache = render->GetViewCache()->GetOffscreen();
  const SPoint origin = render->GetViewCache()->GetOrigin();
  const SRect block{256, 256, 512, 512};
  {
    QVVOffscreenAccessor writing(cache.get());
    SRect local = block;
    local.Offset(-origin.x, -origin.y);
    ASSERT_EQ(writing.BeginRect(1, local), 1);
    writing.MoveTo(local.left, local.top);
    writing.FillBlockRect(local, QVRGBColor::From8(1, 2, 3), nullptr);
  }
  const SRect exposed = render->RenderRectToView(target.bounds, SRect{300, 310, 310, 320});
  render->ExposeViewRect(target, exposed, 1, 0);
  const int32_t composed = canvas->composed;
  render->Draw(target, target.bounds);
  EXPECT_EQ(canvas->composed, composed);
  EXPECT_EQ(render->GetViewCache()->IsClean(block), 1);
  for (int32_t y = 300; y < 330; ++y)
    for (int32_t x = 290; x < 320; ++x) {
      const bool inside = x >= 300 && x < 310 && y >= 310 && y < 320;
      const SPixel got = Shown(*render, x, y);
      EXPECT_EQ(got.bgr[0] == 3 && got.bgr[1] == 2 && got.bgr[2] == 1, !inside) << x << ", " << y;
    }
  // The exposed pixels are those of a fresh drawing, but for the fixed-point steps of the
  // sampler, which start from the redrawn rectangle's corner instead of the block's.
  std::unique_ptr<QVRender> fresh = MakeRender(100, 17, 1);
  QVVOffscreen::Pointer other = QVVOffscreen::CreateShared();
  other->SetupFourChannel(800, 700, 1);
  QVVOffscreenGraphicContext otherContext;
  otherContext.SetTarget(other);
  otherContext.SetClipRect(target.bounds);
  fresh->Draw(QVRenderTarget{&otherContext, target.bounds}, target.bounds);
  for (int32_t y = 310; y < 320; ++y)
    for (int32_t x = 300; x < 310; ++x) {
      const SPoint at = render->RenderPointToView(target.bounds, SPoint{x, y});
      const SPixel a = ReadPixel(*view, at.x, at.y);
      const SPixel b = ReadPixel(*other, at.x, at.y);
      for (int m = 0; m < 3; ++m) EXPECT_NEAR(a.bgr[m], b.bgr[m], 1) << x << ", " << y;
    }
  otherContext.SetTarget(nullptr);
}

TEST_F(QVRenderDrawTest, AnUpdateDuringAnotherReturnsZero) {
  std::unique_ptr<QVRender> render = MakeRender(50, 17, 1, 1);
  int32_t inner = -1;
  canvas->onCompose = [&] {
    if (inner != -1) return;
    std::thread other([&] { inner = render->UpdateBlocks(SRect{0, 0, 100, 100}, 1); });
    other.join();
  };
  EXPECT_EQ(render->UpdateBlocks(render->GetViewCache()->GetBounds(), 1), 1);
  EXPECT_EQ(inner, 0);
  canvas->onCompose = nullptr;
  EXPECT_EQ(render->UpdateBlocks(render->GetViewCache()->GetBounds(), 1), 1);
}

TEST_F(QVRenderDrawTest, ThreadLimitsOneAndTenGiveTheSameBytes) {
  std::vector<uint8_t> pictures[2];
  for (int32_t i = 0; i < 2; ++i) {
    std::unique_ptr<QVRender> render = MakeRender(73, 17, 1, i == 0 ? 1 : 10);
    render->Draw(target, target.bounds);
    QVVOffscreenAccessor reading(view.get());
    ASSERT_EQ(reading.BeginAll(0), 1);
    for (int32_t y = 0; y < 700; ++y)
      for (int32_t x = 0; x < 800; ++x) {
        reading.MoveTo(x, y);
        pictures[i].insert(pictures[i].end(), reading.GetPixel(), reading.GetPixel() + 3);
        pictures[i].push_back(*reading.GetAlpha());
      }
  }
  EXPECT_EQ(pictures[0], pictures[1]);
}

TEST_F(QVRenderDrawTest, ThreadCountFollowsProcessorsWorkAndLimit) {
  SetDisplayThreadCount(8);
  QVRender render;
  struct SCase {
    int32_t limit, n, expected;
  };
  for (const SCase c : {SCase{8, 20, 7}, SCase{8, 1, 1}, SCase{8, 0, 1}, SCase{3, 20, 3}, SCase{0, 20, 0},
                        SCase{-2, 20, -2}}) {
    render.SetThreadLimit(c.limit);
    EXPECT_EQ(render.GetRedrawThreadCount(c.n), c.expected) << c.limit << " " << c.n;
  }
}

TEST_F(QVRenderDrawTest, ACanvasResizeDropsAndRegistersTheCompositeAgain) {
  std::unique_ptr<QVRender> render = MakeRender(100, 0, 1);
  render->Draw(target, target.bounds);
  const QVMipmap::Pointer first = render->GetComposite();
  ASSERT_TRUE(first);
  ASSERT_EQ(canvas->root->dependents.size(), 1u);
  EXPECT_EQ(canvas->root->dependents[0].lock(), first);
  const QVMipmap::Pointer source = render->GetSourceMipmap();
  QVVOffscreen::Pointer larger = QVVOffscreen::CreateShared();
  larger->SetupFourChannel(kWidth + 40, kHeight, 1);
  source->SetBaseOffscreen(larger);
  source->AllocateLevels(0, 0, 0);
  render->SetView(100, 0, 0, 0);
  render->ExposeViewRect(target, target.bounds, 0, 1);
  render->Draw(target, target.bounds);
  const QVMipmap::Pointer second = render->GetComposite();
  ASSERT_TRUE(second);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->GetBaseOffscreen()->GetWidth(), static_cast<uint32_t>(kWidth + 40));
  ASSERT_EQ(canvas->root->dependents.size(), 1u);
  EXPECT_EQ(canvas->root->dependents[0].lock(), second);
}

TEST_F(QVRenderDrawTest, DisabledTranslationKeepsSettingsPending) {
  std::unique_ptr<QVRender> render = MakeRender(100, 0, 1);
  render->SetProofProfile(QVString("proof.icc"));
  render->Draw(target, target.bounds);
  EXPECT_GT(canvas->composed, 0);
  EXPECT_EQ(canvas->translated, 0);
  EXPECT_EQ(render->HaveColorSettingsChanged(), 1);
  EXPECT_EQ(render->HaveCurvesChanged(), 1);
  render->SetColorTranslationEnabled(1);
  render->InvalidateComposite();
  render->ExposeViewRect(target, target.bounds, 1, 0);
  render->Draw(target, target.bounds);
  EXPECT_EQ(render->HaveColorSettingsChanged(), 0);
  EXPECT_EQ(render->HaveCurvesChanged(), 0);
}

// A document in sRGB proofed on a CMYK press and shown on an sRGB display, all three real
// profiles: at 100 % every shown pixel is the independent recomposition, its colour taken
// through the colour library's own chain of the same profiles and intents, over the checker.
TEST_F(QVRenderDrawTest, TranslatedThroughRealProfilesLikeTheColourLibrary) {
  IccTestProfiles profiles;
  QVIdentifierRegistry::Create();
  CreateApplicationFolderRegistry();
  RegisterColorWorkFolder(profiles.folder);
  SetDefaultRGBProfilePath(profiles.srgb);
  auto settings = std::make_shared<QVColorManagement>();
  settings->SetSourceProfile(profiles.srgb);

  auto render = std::make_unique<QVRender>();
  render->SetThreadLimit(10);
  render->SetTarget(TestRenderDocument(canvas, settings));
  render->SetView(100, 0, 0, 0);
  render->SetProofProfile(profiles.cmyk);
  render->SetColorTranslationEnabled(1);
  render->ExposeViewRect(target, target.bounds, 0, 1);
  render->Draw(target, target.bounds);
  EXPECT_GT(canvas->translated, 0);

  // The layers recomposed on their own, then every colour through one batched transform
  // sRGB -> press -> press -> sRGB, perceptual throughout.
  QVVOffscreen::Pointer composed = QVVOffscreen::CreateShared();
  composed->SetupFourChannel(kWidth, kHeight, 1);
  QVBlockRender renderer;
  QVVBlockGetter blocks(composed.get(), composed->GetBounds());
  SRect block;
  while (blocks.Next(block) != 0) canvas->ComposeInto(*composed, block, 0, renderer, nullptr);
  const SImage image = ToImage(*composed);
  std::vector<uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
  for (size_t i = 0; i < rgb.size() / 3; ++i)
    for (int k = 0; k < 3; ++k) rgb[i * 3 + k] = image.color[i * 4 + 2 - k];
  const std::string srgbPath = profiles.systemFolder + "/display-rgb.icc";
  const std::string pressPath = profiles.systemFolder + "/press.icc";
  const LcmsRgbChain chain({srgbPath, pressPath, pressPath, srgbPath},
                           {INTENT_PERCEPTUAL, INTENT_PERCEPTUAL, INTENT_PERCEPTUAL, INTENT_PERCEPTUAL});
  ASSERT_TRUE(chain.IsValid());
  std::vector<uint8_t> expected(rgb.size());
  chain.Apply(rgb.data(), expected.data(), rgb.size() / 3);

  const SCheckerBackground checker;
  int32_t failures = 0;
  int32_t changed = 0;
  for (int32_t y = 0; y < kHeight && failures < 5; ++y)
    for (int32_t x = 0; x < kWidth && failures < 5; ++x) {
      const size_t at = static_cast<size_t>(y) * kWidth + x;
      const int a = image.alpha[at];
      const uint8_t* k = (((x >> 4) + (y >> 4)) & 1) == 0 ? checker.first : checker.second;
      const SPixel got = Shown(*render, x, y);
      for (int m = 0; m < 3; ++m) {
        const int translated = expected[at * 3 + 2 - m];
        const int want = (translated * a + k[m] * (255 - a)) / 255;
        changed += a == 255 && translated != image.color[at * 4 + m] ? 1 : 0;
        if (std::abs(got.bgr[m] - want) > 3) {
          ++failures;
          ADD_FAILURE() << "render " << x << ", " << y << " channel " << m << ": got " << int(got.bgr[m])
                        << ", expected " << want;
        }
      }
    }
  // The press changes most opaque colours: a pass-through would fail above.
  EXPECT_GT(changed, kWidth * kHeight / 4);

  SetDefaultRGBProfilePath(QVString());
  DestroyApplicationFolderRegistry();
  QVIdentifierRegistry::Destroy();
}

}  // namespace
}  // namespace Quivane
