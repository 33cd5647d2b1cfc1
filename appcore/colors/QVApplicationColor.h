#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "raster/QVRGBColor.h"

namespace Quivane {

// The process-wide table of the seventeen interface colours (index 0 unused) and the shade
// that window painting gives each graphic context as its tone level; the interface colour
// scheme rewrites both. User-interface thread only. Every operation but Create and Destroy
// throws QVException 1 before Create.
class QVApplicationColor {
 public:
  static constexpr int kCount = 17;

  virtual ~QVApplicationColor() = default;

  // A second Create keeps the existing table.
  static void Create();
  static void Destroy();
  static QVApplicationColor& Instance();

  // QVException 2 for an index outside 0 to 16.
  static const QVRGBColor& Get(int index);
  static void Set(int index, const QVRGBColor& color);
  // Makes `colors` the seventeen entries, reusing its storage.
  static void GetColorList(std::vector<QVRGBColor>& colors);
  static void SetShade(int32_t shade);
  static int32_t GetShade();

 private:
  QVApplicationColor();
  static QVRGBColor& Entry(int index);

  std::array<QVRGBColor, kCount> m_colors;
  int32_t m_shade = 0;
};

}  // namespace Quivane
