#include "appcore/colors/InterfaceColorScheme.h"

#include <algorithm>
#include <memory>

#include "appcore/colors/QVApplicationColor.h"
#include "appcore/colors/RedrawAllWindows.h"
#include "color/ColorConversions.h"
#include "foundation/QVException.h"

namespace Quivane {

namespace {

constexpr int32_t kDark = 2;
constexpr int32_t kLight = 1;
constexpr int32_t kDarkShade = -128;
constexpr int32_t kBrightnessStep = 436;

struct SSchemeRecord {
  int32_t scheme = 0;
  int32_t brightness = 0;
};

std::unique_ptr<SSchemeRecord>& Record() {
  static std::unique_ptr<SSchemeRecord> record;
  return record;
}

SSchemeRecord& RequireRecord() {
  if (!Record()) ThrowQVException(1);
  return *Record();
}

struct SSchemeEntry {
  uint8_t dark[3];
  uint8_t light[3];
  bool adjusted;
};

// Interface colours 1 to 16.
constexpr SSchemeEntry kEntries[16] = {
    {{122, 123, 126}, {244, 247, 252}, true},  {{200, 200, 200}, {64, 64, 64}, false},
    {{77, 77, 78}, {233, 232, 235}, true},     {{77, 77, 78}, {233, 232, 235}, true},
    {{122, 123, 126}, {244, 247, 252}, true},  {{240, 240, 240}, {0, 0, 0}, false},
    {{53, 54, 56}, {160, 164, 168}, true},     {{0, 0, 0}, {0, 0, 0}, false},
    {{255, 255, 255}, {255, 255, 255}, false}, {{255, 255, 255}, {255, 255, 255}, false},
    {{0, 0, 255}, {0, 0, 255}, false},         {{160, 164, 168}, {244, 247, 252}, false},
    {{129, 192, 224}, {129, 192, 224}, false}, {{129, 192, 224}, {129, 192, 224}, false},
    {{64, 64, 64}, {96, 97, 99}, true},        {{66, 66, 66}, {200, 200, 200}, true}};

void ApplyScheme(int32_t scheme, int32_t brightness) {
  const bool dark = scheme == kDark;
  for (int i = 0; i < 16; ++i) {
    const uint8_t* rgb = dark ? kEntries[i].dark : kEntries[i].light;
    QVRGBColor color = QVRGBColor::From8(rgb[0], rgb[1], rgb[2]);
    if (kEntries[i].adjusted) color = AdjustColorBrightness(color, brightness);
    QVApplicationColor::Set(i + 1, color);
  }
  QVApplicationColor::SetShade(dark ? kDarkShade : 0);
  RedrawAllWindows();
}

}  // namespace

void CreateInterfaceColorScheme() {
  if (Record()) return;
  Record() = std::make_unique<SSchemeRecord>();
  SetInterfaceColorScheme(kLight, 0);
}

void DestroyInterfaceColorScheme() {
  RequireRecord();
  Record().reset();
}

void SetInterfaceColorScheme(int32_t scheme, int32_t brightness) {
  SSchemeRecord& record = RequireRecord();
  if (record.scheme == scheme && record.brightness == brightness) return;
  record.scheme = scheme;
  record.brightness = brightness;
  ApplyScheme(scheme, brightness);
}

int32_t GetInterfaceColorScheme() { return RequireRecord().scheme; }

int32_t GetInterfaceBrightness() { return RequireRecord().brightness; }

QVRGBColor AdjustColorBrightness(const QVRGBColor& color, int32_t brightness) {
  if (brightness == 0) return color;
  const QVHSVColor hsv = RGBToHSV(color);
  const int64_t value =
      std::clamp<int64_t>(hsv.GetValue16() + int64_t{kBrightnessStep} * brightness, 0, 65535);
  QVHSVColor adjusted;
  adjusted.Set16(hsv.GetHue16(), hsv.GetSaturation16(), static_cast<uint16_t>(value));
  return HSVToRGB(adjusted);
}

}  // namespace Quivane
