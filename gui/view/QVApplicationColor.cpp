#include "gui/view/QVApplicationColor.h"

#include <array>
#include <memory>

#include "foundation/QVException.h"

namespace Quivane {

namespace {

std::unique_ptr<QVApplicationColor> g_instance;

// The light scheme, as the table starts (red, green, blue).
constexpr std::array<std::array<uint8_t, 3>, QVApplicationColor::kColorCount> kStartColors{{
    {0, 0, 0},
    {244, 247, 252},  // background: windows are cleared with it
    {64, 64, 64},
    {233, 232, 235},
    {233, 232, 235},
    {244, 247, 252},  // face of controls
    {0, 0, 0},        // text
    {160, 164, 168},  // lines: borders, frames, separators
    {0, 0, 0},
    {255, 255, 255},
    {255, 255, 255},
    {0, 0, 255},
    {0, 0, 0},        // edit box
    {129, 192, 224},  // hover and highlight face
    {129, 192, 224},  // focus and emphasis face
    {96, 97, 99},     // glyphs such as arrows
    {200, 200, 200},
}};

}  // namespace

QVApplicationColor::QVApplicationColor() {
  m_colors.reserve(kColorCount);
  for (const auto& rgb : kStartColors) m_colors.push_back(QVRGBColor::From8(rgb[0], rgb[1], rgb[2]));
}

QVApplicationColor::~QVApplicationColor() = default;

void QVApplicationColor::Create() {
  if (!g_instance) g_instance = std::make_unique<QVApplicationColor>();
}

void QVApplicationColor::Destroy() { g_instance.reset(); }

QVApplicationColor& QVApplicationColor::Instance() {
  if (!g_instance) ThrowQVException(1);
  return *g_instance;
}

QVRGBColor& QVApplicationColor::Entry(uint32_t index) {
  if (index >= m_colors.size()) ThrowQVException(2);
  return m_colors[index];
}

const QVRGBColor& QVApplicationColor::Get(uint32_t index) { return Instance().Entry(index); }

void QVApplicationColor::Set(uint32_t index, const QVRGBColor& color) { Instance().Entry(index) = color; }

void QVApplicationColor::GetColorList(std::vector<QVRGBColor>& out) {
  const std::vector<QVRGBColor>& colors = Instance().m_colors;
  out.assign(colors.begin(), colors.end());
}

int32_t QVApplicationColor::GetShade() { return Instance().m_shade; }

void QVApplicationColor::SetShade(int32_t shade) { Instance().m_shade = shade; }

}  // namespace Quivane
