#pragma once

#include <cstdint>
#include <vector>

#include "raster/QVRGBColor.h"

namespace Quivane {

// The process-wide table of the interface colours (backgrounds, faces of controls, lines,
// highlights) by index 0 to 16, and the shade of the colour scheme. Window painting copies
// the colours into every draw event; the colour-scheme switch overwrites them.
// User-interface thread only.
class QVApplicationColor {
 public:
  static constexpr uint32_t kColorCount = 17;

  // Makes the table with the light scheme's colours; a second call does nothing.
  static void Create();
  static void Destroy();
  // Every operation below goes through it: QVException 1 without a table.
  static QVApplicationColor& Instance();

  // QVException 2 for an index past the table.
  static const QVRGBColor& Get(uint32_t index);
  static void Set(uint32_t index, const QVRGBColor& color);
  // Makes out equal to the whole table, reusing its storage.
  static void GetColorList(std::vector<QVRGBColor>& out);
  // 0 for the light scheme, -128 for the dark one.
  static int32_t GetShade();
  static void SetShade(int32_t shade);

  QVApplicationColor();
  QVApplicationColor(const QVApplicationColor&) = delete;
  QVApplicationColor& operator=(const QVApplicationColor&) = delete;
  virtual ~QVApplicationColor();

 private:
  QVRGBColor& Entry(uint32_t index);

  std::vector<QVRGBColor> m_colors;
  int32_t m_shade = 0;
};

}  // namespace Quivane
