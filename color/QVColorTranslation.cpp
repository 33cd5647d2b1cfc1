#include "color/QVColorTranslation.h"

#include <exception>

#include "color/QVColorManagement.h"
#include "color/QVColorTranslationTable.h"
#include "foundation/QVFileSystem.h"
#include "foundation/services/ColorProfileServices.h"
#include "foundation/services/ColorProfiles.h"

namespace Quivane {

namespace {

// The screen's profile, or the default RGB profile when the screen has none or its
// profile is no RGB profile.
QVString GetDisplayOrDefaultProfilePath() {
  QVString path;
  GetDisplayProfilePath(path);
  if (path.GetLength() == 0 || GetProfileColorSpace(path) != kColorSpaceRGB)
    path = GetDefaultRGBProfilePath();
  return path;
}

bool IsFile(const QVString& path) { return path.GetLength() != 0 && FilePathExists(path); }

bool IsSamePath(const QVString& a, const QVString& b) {
  return QVString::IsEqual(a, b, QVString::kIgnoreCase);
}

}  // namespace

QVColorTranslation::QVColorTranslation() = default;
QVColorTranslation::~QVColorTranslation() = default;

void QVColorTranslation::SetModuleKind(int32_t kind) {
  if (kind == m_moduleKind) return;
  m_moduleKind = kind;
  m_initialized = 0;
}

void QVColorTranslation::SetProofProfile(const QVString& path, int32_t intent) {
  if (!IsSamePath(path, m_proofProfile)) {
    m_proofProfile = path;
    m_initialized = 0;
  }
  if (intent != m_intent) {
    m_intent = intent;
    m_initialized = 0;
  }
}

void QVColorTranslation::SetColorSource(const std::shared_ptr<QVColorManagement>& source) {
  m_colorSource = source;
}

void QVColorTranslation::SetSimulationCurves(int32_t enabled, const SSimulationChannelMaps& maps) {
  if (enabled == 0) {
    m_curves.reset();
  } else {
    m_curves = std::make_shared<SSimulationChannelMaps>(maps);
  }
  m_channelMaps = m_curves.get();
  m_table.reset();
}

int32_t QVColorTranslation::IsReady() { return m_initialized != 0 ? 1 : Initialize(); }

int32_t QVColorTranslation::BuildLeg(std::shared_ptr<QVColorManagement>& leg, const QVString& from,
                                     const QVString& to, int32_t intent) const {
  leg = std::make_shared<QVColorManagement>();
  leg->SetSourceProfile(from);
  leg->SetDestinationProfile(to);
  leg->SetRenderingIntent(intent);
  leg->SetEngineKind(m_moduleKind);
  return leg->IsEnabled();
}

int32_t QVColorTranslation::Initialize() {
  if (m_initialized != 0) return 1;
  m_channelMaps = nullptr;
  const QVString display = GetDisplayOrDefaultProfilePath();
  if (!IsFile(display)) return 0;
  QVString source;
  QVString proof;
  if (auto colors = m_colorSource.lock()) {
    source = colors->GetSourceProfile();
    proof = m_proofProfile.GetLength() != 0 ? m_proofProfile : colors->GetDestinationProfile();
  } else if (m_proofProfile.GetLength() != 0) {
    proof = m_proofProfile;
    source = display;
  }
  // An RGB proof is the profile the document is shown in.
  if (GetProfileColorSpace(proof) != kColorSpaceCMYK) source = proof;
  m_proofLeg.reset();
  m_displayLeg.reset();
  if (!IsFile(source)) {
    m_table.reset();
    m_initialized = 1;
    m_passThrough = 1;
    return 1;
  }
  if (IsFile(proof)) {
    if (!IsSamePath(source, proof) && BuildLeg(m_proofLeg, source, proof, m_intent) == 0) return 0;
    if (!IsSamePath(proof, display) && BuildLeg(m_displayLeg, proof, display, kIntentPerceptual) == 0)
      return 0;
  } else if (!IsSamePath(source, display) &&
             BuildLeg(m_displayLeg, source, display, kIntentPerceptual) == 0) {
    return 0;
  }
  m_channelMaps = m_curves.get();
  m_table.reset();
  m_passThrough = 0;
  m_initialized = 1;
  PrepareTable();
  return 1;
}

void QVColorTranslation::PrepareTable() {
  if (m_table || m_tableEnabled == 0) return;
  try {
    m_table = std::make_shared<QVColorTranslationTable>(QVColorTranslationTable::kRGBToRGB, 1);
    if (m_table->OpenDefault() == 0) m_tableEnabled = 0;
  } catch (const std::exception&) {
    m_table.reset();
  }
}

int32_t QVColorTranslation::TranslateRGB(uint8_t& r, uint8_t& g, uint8_t& b) {
  if (m_initialized == 0 && Initialize() == 0) return 0;
  if (m_passThrough != 0) return 1;
  PrepareTable();
  const bool caching = m_tableEnabled != 0 && m_table;
  if (caching && m_table->LookupRGB(&r, &g, &b) != 0) return 1;
  const uint8_t inR = r, inG = g, inB = b;
  if (Translate(r, g, b) == 0) return 0;
  if (caching) m_table->StoreRGB(r, g, b, inR, inG, inB);
  return 1;
}

int32_t QVColorTranslation::Translate(uint8_t& r, uint8_t& g, uint8_t& b) {
  if (m_proofLeg && m_proofLeg->IsCrossSpace()) {
    if (!m_displayLeg) return 0;
    uint8_t c = 0, m = 0, y = 0, k = 0;
    m_proofLeg->ConvertRGBToCMYK8(c, m, y, k, r, g, b);
    if (m_channelMaps) {
      c = (*m_channelMaps)[0][c];
      m = (*m_channelMaps)[1][m];
      y = (*m_channelMaps)[2][y];
      k = (*m_channelMaps)[3][k];
    }
    const QVChannel input[4] = {QVChannel::From8(c), QVChannel::From8(m), QVChannel::From8(y),
                                QVChannel::From8(k)};
    QVChannel output[4];
    m_displayLeg->Convert(output, input);
    r = output[0].Get8();
    g = output[1].Get8();
    b = output[2].Get8();
    return 1;
  }
  if (m_proofLeg) m_proofLeg->ConvertRGB8(r, g, b);
  if (m_displayLeg) m_displayLeg->ConvertRGB8(r, g, b);
  return 1;
}

}  // namespace Quivane
