#include "color/QVColorManagement.h"

#include <exception>

#include "color/QVColorManagementInfoset.h"
#include "color/QVColorTranslationTable.h"
#include "color/QVICCColorManagementModule.h"
#include "color/QVSystemColorManagementModule.h"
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

QVChannelArray Channels8(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  return {QVChannel::From8(a), QVChannel::From8(b), QVChannel::From8(c), QVChannel::From8(d)};
}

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

void QVColorManagement::ApplyInfoset(const std::shared_ptr<QVColorManagement>& target,
                                     const std::shared_ptr<const QVColorManagementInfoset>& infoset,
                                     int32_t order) {
  if (!target || !infoset) return;
  target->SetEngineKind(infoset->GetEngineKind());
  target->SetRenderingIntent(infoset->GetRenderingIntent());
  QVString rgb;
  QVString cmyk;
  infoset->GetRGBProfilePath(rgb);
  infoset->GetCMYKProfilePath(cmyk);
  const bool rgbSource = order == 2;
  target->SetSourceProfile(rgbSource ? rgb : cmyk);
  target->SetDestinationProfile(rgbSource ? cmyk : rgb);
  target->UpdateTransforms();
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

bool QVColorManagement::IsCrossSpace() const {
  return (m_sourceColorSpace == kColorSpaceRGB && m_destinationColorSpace == kColorSpaceCMYK) ||
         (m_sourceColorSpace == kColorSpaceCMYK && m_destinationColorSpace == kColorSpaceRGB);
}

std::shared_ptr<QVColorManagementModule> QVColorManagement::MakeModule(const QVString& from,
                                                                       const QVString& to,
                                                                       int32_t outputSpace,
                                                                       int32_t inputSpace) const {
  std::shared_ptr<QVColorManagementModule> module;
  if (m_engineKind == 1) {
    module = std::make_shared<QVSystemColorManagementModule>(outputSpace, inputSpace);
  } else {
    module = std::make_shared<QVICCColorManagementModule>(outputSpace, inputSpace);
  }
  module->AddProfile(from, m_renderingIntent);
  module->AddProfile(to, m_renderingIntent);
  return module;
}

void QVColorManagement::UpdateTransforms() {
  if (m_transformsStale == 0) return;
  m_transformsStale = 0;
  m_forward.reset();
  m_rgbToCMYK.reset();
  m_cmykToRGB.reset();
  m_cmykTable.reset();
  if ((m_engineKind != 1 && m_engineKind != 2) || m_sourcePath.GetLength() == 0 ||
      m_destinationPath.GetLength() == 0)
    return;
  m_forward = MakeModule(m_sourcePath, m_destinationPath, m_destinationColorSpace, m_sourceColorSpace);
  if (!IsCrossSpace()) return;
  const bool sourceIsRGB = m_sourceColorSpace == kColorSpaceRGB;
  const QVString& rgb = sourceIsRGB ? m_sourcePath : m_destinationPath;
  const QVString& cmyk = sourceIsRGB ? m_destinationPath : m_sourcePath;
  m_rgbToCMYK = MakeModule(rgb, cmyk, kColorSpaceCMYK, kColorSpaceRGB);
  m_cmykToRGB = MakeModule(cmyk, rgb, kColorSpaceRGB, kColorSpaceCMYK);
}

int32_t QVColorManagement::IsEnabled() {
  UpdateTransforms();
  return m_forward && m_forward->IsReady() != 0 ? 1 : 0;
}

int32_t QVColorManagement::Convert(QVChannel* output, const QVChannel* input) {
  UpdateTransforms();
  if (!m_forward) return 0;
  m_forward->Convert(output, input);
  return 1;
}

int32_t QVColorManagement::RGBToCMYK(QVCMYKColor& output, const QVRGBColor& input) {
  if (IsEnabled() == 0 || !m_rgbToCMYK) return 0;
  QVChannelArray out{};
  const QVChannelArray in{QVChannel::FromRaw(input.GetRed()), QVChannel::FromRaw(input.GetGreen()),
                          QVChannel::FromRaw(input.GetBlue()), QVChannel()};
  m_rgbToCMYK->Convert(out.data(), in.data());
  output.SetRaw(out[0].GetRaw(), out[1].GetRaw(), out[2].GetRaw(), out[3].GetRaw());
  return 1;
}

int32_t QVColorManagement::CMYKToRGB(QVRGBColor& output, const QVCMYKColor& input) {
  if (IsEnabled() == 0 || !m_cmykToRGB) return 0;
  QVChannelArray out{};
  const QVChannelArray in{QVChannel::FromRaw(input.GetCyan()), QVChannel::FromRaw(input.GetMagenta()),
                          QVChannel::FromRaw(input.GetYellow()), QVChannel::FromRaw(input.GetBlack())};
  m_cmykToRGB->Convert(out.data(), in.data());
  output.SetRaw(out[0].GetRaw(), out[1].GetRaw(), out[2].GetRaw());
  return 1;
}

void QVColorManagement::ConvertRGBToCMYK8(uint8_t& c, uint8_t& m, uint8_t& y, uint8_t& k, uint8_t r,
                                          uint8_t g, uint8_t b) {
  UpdateTransforms();
  if (!m_rgbToCMYK) return;
  QVChannelArray out = Channels8(c, m, y, k);
  m_rgbToCMYK->Convert(out.data(), Channels8(r, g, b, 0).data());
  c = out[0].Get8();
  m = out[1].Get8();
  y = out[2].Get8();
  k = out[3].Get8();
}

void QVColorManagement::PrepareCMYKTable() {
  if (m_cmykTable) return;
  try {
    m_cmykTable = std::make_unique<QVColorTranslationTable>(QVColorTranslationTable::kRGBToCMYK, 1);
    m_cmykTable->OpenDefault();
  } catch (const std::exception&) {
    // No colour work folder or no file: convert uncached and try again next time.
    m_cmykTable.reset();
  }
}

void QVColorManagement::ConvertRGBToCMYKCached(uint8_t& c, uint8_t& m, uint8_t& y, uint8_t& k, uint8_t r,
                                               uint8_t g, uint8_t b) {
  UpdateTransforms();
  if (!m_rgbToCMYK) return;
  PrepareCMYKTable();
  if (m_cmykTable && m_cmykTable->LookupCMYK(&c, &m, &y, &k, r, g, b) != 0) return;
  ConvertRGBToCMYK8(c, m, y, k, r, g, b);
  if (m_cmykTable) m_cmykTable->StoreCMYK(c, m, y, k, r, g, b);
}

void QVColorManagement::FinishCMYK8(uint8_t&, uint8_t&, uint8_t&, uint8_t&) {}

void QVColorManagement::ConvertRGB8(uint8_t& r, uint8_t& g, uint8_t& b) {
  UpdateTransforms();
  if (!m_forward) return;
  QVChannelArray out = Channels8(r, g, b, 0);
  m_forward->Convert(out.data(), Channels8(r, g, b, 0).data());
  r = out[0].Get8();
  g = out[1].Get8();
  b = out[2].Get8();
}

void QVColorManagement::ConvertCMYKToRGB8(uint8_t& r, uint8_t& g, uint8_t& b, uint8_t c, uint8_t m, uint8_t y,
                                          uint8_t k) {
  UpdateTransforms();
  if (!m_cmykToRGB) return;
  QVChannelArray out = Channels8(r, g, b, 0);
  m_cmykToRGB->Convert(out.data(), Channels8(c, m, y, k).data());
  r = out[0].Get8();
  g = out[1].Get8();
  b = out[2].Get8();
}

void QVColorManagement::ConvertPixel8(uint8_t* out, const uint8_t* in) {
  UpdateTransforms();
  if (!m_forward) return;
  QVChannelArray input;
  UnpackChannels(input, in, m_sourceColorSpace);
  QVChannelArray output = input;
  m_forward->Convert(output.data(), input.data());
  PackChannels(out, output, m_destinationColorSpace);
}

}  // namespace Quivane
