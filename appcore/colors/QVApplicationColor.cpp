#include "appcore/colors/QVApplicationColor.h"

#include <memory>

#include "foundation/QVException.h"

namespace Quivane {

namespace {

std::unique_ptr<QVApplicationColor>& Table() {
  static std::unique_ptr<QVApplicationColor> table;
  return table;
}

// The light interface before any scheme is applied (entry 12 differs from the light
// scheme's, which sets it when applied).
constexpr uint8_t kStart[QVApplicationColor::kCount][3] = {
    {0, 0, 0}, {244, 247, 252}, {64, 64, 64},    {233, 232, 235}, {233, 232, 235}, {244, 247, 252},
    {0, 0, 0}, {160, 164, 168}, {0, 0, 0},       {255, 255, 255}, {255, 255, 255}, {0, 0, 255},
    {0, 0, 0}, {129, 192, 224}, {129, 192, 224}, {96, 97, 99},    {200, 200, 200}};

}  // namespace

QVApplicationColor::QVApplicationColor() {
  for (int i = 0; i < kCount; ++i) m_colors[i].Set8(kStart[i][0], kStart[i][1], kStart[i][2]);
}

void QVApplicationColor::Create() {
  if (!Table()) Table().reset(new QVApplicationColor());
}

void QVApplicationColor::Destroy() { Table().reset(); }

QVApplicationColor& QVApplicationColor::Instance() {
  if (!Table()) ThrowQVException(1);
  return *Table();
}

QVRGBColor& QVApplicationColor::Entry(int index) {
  QVApplicationColor& table = Instance();
  if (index < 0 || index >= kCount) ThrowQVException(2);
  return table.m_colors[index];
}

const QVRGBColor& QVApplicationColor::Get(int index) { return Entry(index); }

void QVApplicationColor::Set(int index, const QVRGBColor& color) { Entry(index) = color; }

void QVApplicationColor::GetColorList(std::vector<QVRGBColor>& colors) {
  const auto& table = Instance().m_colors;
  colors.assign(table.begin(), table.end());
}

void QVApplicationColor::SetShade(int32_t shade) { Instance().m_shade = shade; }

int32_t QVApplicationColor::GetShade() { return Instance().m_shade; }

}  // namespace Quivane
