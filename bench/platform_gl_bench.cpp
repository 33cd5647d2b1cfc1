// Texture uploads, window blits and bitmap copies of whole offscreens, each beside the
// bare OpenGL call or memory copy that moves the same bytes, in the same context.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstring>
#include <memory>
#include <vector>

#include "foundation/swap/QVSwapCompressedMemoryAllocator.h"
#include "platform/gl/EglDisplay.h"
#include "platform/gl/QVNativeGLContext.h"
#include "platform/gl/QVOpenGLTexture.h"
#include "platform/headless/QVHeadlessBackEnd.h"
#include "raster/QVChannel.h"
#include "raster/QVRGBColor.h"
#include "raster/QVVOffscreen.h"
#include "raster/bitmap/BitmapOffscreenCopy.h"
#include "raster/bitmap/QVBitmap.h"
#include "raster/draw/QVGraphicContext.h"

namespace {

using namespace Quivane;

// A BGRA offscreen of the given side holding a pattern in every block.
std::shared_ptr<QVVOffscreen> MakeOffscreen(int32_t side) {
  static const bool swapReady = InitializeSwapMemory() == 1;
  (void)swapReady;
  QVBitmap bitmap;
  bitmap.InitRGBA32(side, side);
  for (int32_t i = 0; i < bitmap.GetRowBytes() * side; ++i)
    bitmap.GetPixels()[i] = static_cast<uint8_t>(i * 31);
  auto offscreen = QVVOffscreen::CreateShared();
  offscreen->SetupFourChannel(side, side, 1);
  CopyBitmapToOffscreen(*offscreen, 0, 0, side, side, bitmap, 0, 0);
  return offscreen;
}

// A headless window of the given side with its context current.
class BenchWindow {
 public:
  explicit BenchWindow(int32_t side) {
    auto backEnd = std::make_unique<Legacy::QVHeadlessBackEnd>();
    m_surface = backEnd->CreateSurface(1, Legacy::SSurfaceSpec{SRect{0, 0, side, side}});
    Legacy::QVWindowBackEnd::Install(std::move(backEnd));
    m_record = QVNativeGLContext::Create();
    m_ready = QVNativeGLContext::Setup(m_record, m_surface, nullptr, nullptr) == 1;
    m_gc.SetClipRect({0, 0, side, side});
  }
  ~BenchWindow() {
    QVNativeGLContext::Delete(m_record);
    Legacy::QVWindowBackEnd::Install(nullptr);
  }
  bool Ready() const { return m_ready; }
  QVNativeGLContext* Record() { return m_record; }
  const QVGraphicContext& Context() const { return m_gc; }

 private:
  uint64_t m_surface = 0;
  QVNativeGLContext* m_record = nullptr;
  bool m_ready = false;
  QVGraphicContext m_gc;
};

constexpr int32_t kTextureSide = 2048;
constexpr int32_t kWindowSide = 4096;

void SetOffscreenTexture(benchmark::State& state) {
  BenchWindow window(16);
  if (!window.Ready()) return state.SkipWithError("no EGL context");
  const auto offscreen = MakeOffscreen(kTextureSide);
  QVOpenGLTexture texture;
  for (auto _ : state) benchmark::DoNotOptimize(texture.SetOffscreen(offscreen, false));
  state.SetBytesProcessed(state.iterations() * kTextureSide * kTextureSide * 4);
}
BENCHMARK(SetOffscreenTexture)->Name("SetOffscreen2048/SetOffscreen")->Unit(benchmark::kMillisecond);

void SetOffscreenBaseline(benchmark::State& state) {
  BenchWindow window(16);
  if (!window.Ready()) return state.SkipWithError("no EGL context");
  // The same bytes, already flipped, in one definition.
  std::vector<uint8_t> pixels(size_t(kTextureSide) * kTextureSide * 4, 7);
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  for (auto _ : state) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kTextureSide, kTextureSide, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                 pixels.data());
    glFinish();
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  glDeleteTextures(1, &name);
  state.SetBytesProcessed(state.iterations() * kTextureSide * kTextureSide * 4);
}
BENCHMARK(SetOffscreenBaseline)->Name("SetOffscreen2048/Baseline")->Unit(benchmark::kMillisecond);

void DrawOffscreenBlit(benchmark::State& state) {
  BenchWindow window(kWindowSide);
  if (!window.Ready()) return state.SkipWithError("no EGL context");
  const auto offscreen = MakeOffscreen(kWindowSide);
  for (auto _ : state) {
    QVNativeGLContext::DrawOffscreen(window.Record(), window.Context(), 0, 0, *offscreen, 0, 0, kWindowSide,
                                     kWindowSide);
    glFinish();
  }
}
BENCHMARK(DrawOffscreenBlit)->Name("DrawOffscreen4096/DrawOffscreen")->Unit(benchmark::kMillisecond);

void DrawOffscreenBaseline(benchmark::State& state) {
  BenchWindow window(kWindowSide);
  if (!window.Ready()) return state.SkipWithError("no EGL context");
  std::vector<uint8_t> pixels(size_t(kWindowSide) * kWindowSide * 4, 9);
  GLuint name = 0;
  glGenTextures(1, &name);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, kWindowSide, kWindowSide, 0, -1, 1);
  for (auto _ : state) {
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kWindowSide, kWindowSide, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                 pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glEnable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2i(0, 0);
    glTexCoord2f(1, 0);
    glVertex2i(kWindowSide, 0);
    glTexCoord2f(1, 1);
    glVertex2i(kWindowSide, kWindowSide);
    glTexCoord2f(0, 1);
    glVertex2i(0, kWindowSide);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glFinish();
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  glDeleteTextures(1, &name);
}
BENCHMARK(DrawOffscreenBaseline)->Name("DrawOffscreen4096/Baseline")->Unit(benchmark::kMillisecond);

constexpr int32_t kTintedSide = 1024;

// Blocks mixed toward the tint, a texture and two quads per block part.
void DrawImageTinted(benchmark::State& state) {
  BenchWindow window(kTintedSide);
  if (!window.Ready()) return state.SkipWithError("no EGL context");
  const auto offscreen = MakeOffscreen(kTintedSide);
  for (auto _ : state) {
    QVNativeGLContext::DrawImageTinted(window.Record(), window.Context(), 0, 0, *offscreen, 0, 0, kTintedSide,
                                       kTintedSide, QVRGBColor::From8(10, 200, 40), QVChannel::From8(100),
                                       QVChannel::From8(200));
    glFinish();
  }
  state.SetBytesProcessed(state.iterations() * kTintedSide * kTintedSide * 4);
}
BENCHMARK(DrawImageTinted)->Name("DrawImageTinted1024/DrawImageTinted")->Unit(benchmark::kMillisecond);

// One definition of the same pixels and one blended quad over the window.
void DrawImageTintedBaseline(benchmark::State& state) {
  BenchWindow window(kTintedSide);
  if (!window.Ready()) return state.SkipWithError("no EGL context");
  std::vector<uint8_t> pixels(size_t(kTintedSide) * kTintedSide * 4, 9);
  GLuint name = 0;
  glGenTextures(1, &name);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, kTintedSide, kTintedSide, 0, -1, 1);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  for (auto _ : state) {
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kTintedSide, kTintedSide, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                 pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2i(0, 0);
    glTexCoord2f(1, 0);
    glVertex2i(kTintedSide, 0);
    glTexCoord2f(1, 1);
    glVertex2i(kTintedSide, kTintedSide);
    glTexCoord2f(0, 1);
    glVertex2i(0, kTintedSide);
    glEnd();
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glFinish();
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  glDeleteTextures(1, &name);
  state.SetBytesProcessed(state.iterations() * kTintedSide * kTintedSide * 4);
}
BENCHMARK(DrawImageTintedBaseline)->Name("DrawImageTinted1024/Baseline")->Unit(benchmark::kMillisecond);

void CopyToBitmap(benchmark::State& state) {
  const auto offscreen = MakeOffscreen(kWindowSide);
  QVBitmap bitmap;
  bitmap.InitRGBA32(kWindowSide, kWindowSide);
  for (auto _ : state) {
    benchmark::DoNotOptimize(CopyOffscreenToBitmap(bitmap, 0, 0, kWindowSide, kWindowSide, *offscreen, 0, 0));
  }
  state.SetBytesProcessed(state.iterations() * kWindowSide * kWindowSide * 4);
}
BENCHMARK(CopyToBitmap)->Name("CopyOffscreenToBitmap4096/Copy")->Unit(benchmark::kMillisecond);

void CopyToBitmapBaseline(benchmark::State& state) {
  std::vector<uint8_t> from(size_t(kWindowSide) * kWindowSide * 4, 3);
  std::vector<uint8_t> to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kWindowSide * kWindowSide * 4);
}
BENCHMARK(CopyToBitmapBaseline)->Name("CopyOffscreenToBitmap4096/Baseline")->Unit(benchmark::kMillisecond);

}  // namespace
