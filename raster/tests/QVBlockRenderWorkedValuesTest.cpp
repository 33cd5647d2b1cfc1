// The colour compositor against worked values computed apart from it: blend_worked_values.py
// (beside this file) works out every blend mode over rows of transparent, translucent and
// opaque destination pixels from the written rules, and the compositor must give the same
// bytes through its general loop and its row loops, on aligned and unaligned spans.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "raster/QVBlockRender.h"

namespace Quivane {
namespace {

constexpr uint32_t kMaskThreshold = 97;

struct SWorkedPixel {
  uint8_t s[3], a, m, d[3], A, x[3], xA;
};

struct SWorkedCase {
  int32_t mode = 0, opacity = 0, update = 0, mask = 0;
  std::vector<SWorkedPixel> pixels;
};

std::vector<SWorkedCase> RunScript() {
  const auto script = std::filesystem::path(__FILE__).parent_path() / "blend_worked_values.py";
  const std::string command = "python3 '" + script.string() + "' 2>&1";
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0) << output;
  }
  std::vector<SWorkedCase> cases;
  std::istringstream lines(output);
  for (std::string text; std::getline(lines, text);) {
    std::istringstream line(text);
    std::string kind;
    line >> kind;
    if (kind == "case") {
      SWorkedCase next;
      line >> next.mode >> next.opacity >> next.update >> next.mask;
      cases.push_back(next);
      continue;
    }
    if (kind != "pixel" || cases.empty()) {
      ADD_FAILURE() << "unexpected line from the script: " << text;
      continue;
    }
    int values[13];
    for (int& v : values) line >> v;
    if (!line) ADD_FAILURE() << "short pixel line: " << text;
    SWorkedPixel p{};
    for (int c = 0; c < 3; ++c) {
      p.s[c] = static_cast<uint8_t>(values[c]);
      p.d[c] = static_cast<uint8_t>(values[5 + c]);
      p.x[c] = static_cast<uint8_t>(values[9 + c]);
    }
    p.a = static_cast<uint8_t>(values[3]);
    p.m = static_cast<uint8_t>(values[4]);
    p.A = static_cast<uint8_t>(values[8]);
    p.xA = static_cast<uint8_t>(values[12]);
    cases.back().pixels.push_back(p);
  }
  return cases;
}

// Composes the case's row, placed `offset` pixels into a wider row so that an offset of 0
// gives an aligned span; returns the colour (three bytes a pixel) and alpha bytes.
std::vector<uint8_t> Compose(const SWorkedCase& c, bool rowLoops, int32_t offset) {
  const int32_t width = static_cast<int32_t>(c.pixels.size());
  const size_t total = static_cast<size_t>(width + offset);
  std::vector<uint8_t> sc(4 * total), sa(total), dc(4 * total), da(total), mk(total);
  for (int32_t x = 0; x < width; ++x) {
    const SWorkedPixel& p = c.pixels[static_cast<size_t>(x)];
    const size_t at = static_cast<size_t>(x + offset);
    for (int k = 0; k < 3; ++k) {
      sc[4 * at + static_cast<size_t>(k)] = p.s[k];
      dc[4 * at + static_cast<size_t>(k)] = p.d[k];
    }
    sa[at] = p.a;
    mk[at] = p.m;
    da[at] = p.A;
  }
  QVBlockRender render;
  render.sourceColor = sc.data() + 4 * offset;
  render.sourceAlpha = sa.data() + offset;
  render.destinationColor = dc.data() + 4 * offset;
  render.destinationAlpha = da.data() + offset;
  render.mask = c.mask != 0 ? mk.data() + offset : nullptr;
  render.maskColorType = c.mask == 2 ? 1 : 0;
  render.maskThreshold = kMaskThreshold;
  render.blendMode = c.mode;
  render.opacity = c.opacity;
  render.updateAlpha = c.update;
  render.blendRowLoops = rowLoops ? 1 : 0;
  render.width = width;
  render.height = 1;
  render.aligned = offset == 0 && width % 8 == 0 ? 1 : 0;
  render.sourceColorRowBytes = render.destinationColorRowBytes = 4 * width;
  render.sourceAlphaRowBytes = render.destinationAlphaRowBytes = render.maskRowBytes = width;
  render.sourceColorStep = render.destinationColorStep = 4;
  render.Render();
  std::vector<uint8_t> result;
  for (int32_t x = 0; x < width; ++x) {
    const size_t at = static_cast<size_t>(x + offset);
    result.insert(result.end(), {dc[4 * at], dc[4 * at + 1], dc[4 * at + 2], da[at]});
  }
  return result;
}

TEST(QVBlockRenderWorkedValuesTest, EveryModeGivesTheWorkedValuesOverEveryDestinationAlpha) {
  const std::vector<SWorkedCase> cases = RunScript();
  ASSERT_FALSE(cases.empty());
  for (const SWorkedCase& c : cases) {
    for (bool rowLoops : {false, true}) {
      for (int32_t offset : {0, 3}) {
        const std::vector<uint8_t> actual = Compose(c, rowLoops, offset);
        for (size_t x = 0; x < c.pixels.size(); ++x) {
          const SWorkedPixel& p = c.pixels[x];
          const std::vector<uint8_t> expected = {p.x[0], p.x[1], p.x[2], p.xA};
          const std::vector<uint8_t> got(actual.begin() + static_cast<std::ptrdiff_t>(4 * x),
                                         actual.begin() + static_cast<std::ptrdiff_t>(4 * x + 4));
          EXPECT_EQ(expected, got) << "mode " << c.mode << " opacity " << c.opacity << " update " << c.update
                                   << " mask " << c.mask << " row loops " << rowLoops << " offset " << offset
                                   << " pixel " << x << " (a " << int{p.a} << ", m " << int{p.m} << ", A "
                                   << int{p.A} << ")";
        }
      }
    }
  }
}

}  // namespace
}  // namespace Quivane
