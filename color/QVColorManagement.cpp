#include "color/QVColorManagement.h"

#include "foundation/services/ColorProfileServices.h"
#include "foundation/services/ColorProfiles.h"

namespace Quivane {

namespace {

void ChangeProfile(QVString& path, int32_t& colorSpace, int32_t& stale, const QVString& newPath) {
  if (QVString::IsEqual(path, newPath, QVString::kIgnoreCase)) return;
  path = newPath;
  colorSpace = GetProfileColorSpace(newPath);
  stale = 1;
}

using SColor16 = std::array<uint16_t, 4>;

uint16_t Widen(uint8_t x) { return static_cast<uint16_t>(x * 257); }
uint8_t Narrow(uint16_t x) { return static_cast<uint8_t>(x >> 8); }

}  // namespace

QVColorManagement::QVColorManagement() = default;
QVColorManagement::~QVColorManagement() = default;

void QVColorManagement::SetEngineKind(int32_t kind) {
  if (kind == m_engineKind) return;
  m_engineKind = kind;
  m_transformsStale = 1;
}

void QVColorManagement::SetRenderingIntent(int32_t intent) {
  if (intent == m_renderingIntent) return;
  m_renderingIntent = intent;
  m_transformsStale = 1;
}

void QVColorManagement::SetSourceProfile(const QVString& path) {
  ChangeProfile(m_sourcePath, m_sourceColorSpace, m_transformsStale, path);
}

void QVColorManagement::SetDestinationProfile(const QVString& path) {
  ChangeProfile(m_destinationPath, m_destinationColorSpace, m_transformsStale, path);
}

void QVColorManagement::SetAdjustment(int32_t enabled, const SAdjustmentCurveBlock& curves,
                                      const SAdjustmentLevelBlock& levels) {
  m_adjustmentEnabled = enabled;
  m_curves = curves;
  m_levels = levels;
  m_tablesStale = 1;
}

void QVColorManagement::GetAdjustment(int32_t& enabled, SAdjustmentCurveBlock& curves,
                                      SAdjustmentLevelBlock& levels) const {
  enabled = m_adjustmentEnabled;
  curves = m_curves;
  levels = m_levels;
}

bool QVColorManagement::IsRGBCMYKPair() const {
  return (m_sourceColorSpace == kColorSpaceRGB && m_destinationColorSpace == kColorSpaceCMYK) ||
         (m_sourceColorSpace == kColorSpaceCMYK && m_destinationColorSpace == kColorSpaceRGB);
}

std::unique_ptr<QVProfileTransform> QVColorManagement::MakeTransform(const QVString& from, const QVString& to,
                                                                     int32_t outputSpace,
                                                                     int32_t inputSpace) const {
  return QVProfileTransform::Create({from, to}, {m_renderingIntent, m_renderingIntent}, outputSpace,
                                    inputSpace);
}

void QVColorManagement::UpdateTransforms() {
  if (m_transformsStale == 0) return;
  m_transformsStale = 0;
  m_forward.reset();
  m_rgbToCMYK.reset();
  m_cmykToRGB.reset();
  if ((m_engineKind != 1 && m_engineKind != 2) || m_sourcePath.GetLength() == 0 ||
      m_destinationPath.GetLength() == 0)
    return;
  m_forward = MakeTransform(m_sourcePath, m_destinationPath, m_destinationColorSpace, m_sourceColorSpace);
  if (!IsRGBCMYKPair()) return;
  const bool sourceIsRGB = m_sourceColorSpace == kColorSpaceRGB;
  const QVString& rgb = sourceIsRGB ? m_sourcePath : m_destinationPath;
  const QVString& cmyk = sourceIsRGB ? m_destinationPath : m_sourcePath;
  m_rgbToCMYK = MakeTransform(rgb, cmyk, kColorSpaceCMYK, kColorSpaceRGB);
  m_cmykToRGB = MakeTransform(cmyk, rgb, kColorSpaceRGB, kColorSpaceCMYK);
}

void QVColorManagement::ConvertRGBToCMYK8(uint8_t& c, uint8_t& m, uint8_t& y, uint8_t& k, uint8_t r,
                                          uint8_t g, uint8_t b) {
  UpdateTransforms();
  if (!m_rgbToCMYK) return;
  SColor16 out{};
  m_rgbToCMYK->TranslateOneColor(out, SColor16{Widen(r), Widen(g), Widen(b), 0});
  c = Narrow(out[0]);
  m = Narrow(out[1]);
  y = Narrow(out[2]);
  k = Narrow(out[3]);
}

void QVColorManagement::FinishCMYK8(uint8_t&, uint8_t&, uint8_t&, uint8_t&) {}

void QVColorManagement::ConvertRGB8(uint8_t& r, uint8_t& g, uint8_t& b) {
  UpdateTransforms();
  if (!m_forward) return;
  SColor16 out{};
  m_forward->TranslateOneColor(out, SColor16{Widen(r), Widen(g), Widen(b), 0});
  r = Narrow(out[0]);
  g = Narrow(out[1]);
  b = Narrow(out[2]);
}

void QVColorManagement::ConvertCMYKToRGB8(uint8_t& r, uint8_t& g, uint8_t& b, uint8_t c, uint8_t m, uint8_t y,
                                          uint8_t k) {
  UpdateTransforms();
  if (!m_cmykToRGB) return;
  SColor16 out{};
  m_cmykToRGB->TranslateOneColor(out, SColor16{Widen(c), Widen(m), Widen(y), Widen(k)});
  r = Narrow(out[0]);
  g = Narrow(out[1]);
  b = Narrow(out[2]);
}

void QVColorManagement::ConvertPixel8(uint8_t* out, const uint8_t* in) {
  UpdateTransforms();
  if (!m_forward) return;
  QVChannelArray channels;
  UnpackChannels(channels, in, m_sourceColorSpace);
  SColor16 input{};
  for (size_t i = 0; i < input.size(); ++i) input[i] = channels[i].Get16();
  SColor16 output{};
  m_forward->TranslateOneColor(output, input);
  for (size_t i = 0; i < output.size(); ++i) channels[i].Set16(output[i]);
  PackChannels(out, channels, m_destinationColorSpace);
}

}  // namespace Quivane
