#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "foundation/QVString.h"
#include "raster/QVColorTranslator.h"

namespace Quivane {

class QVColorManagement;
class QVColorTranslationTable;

// The 8-bit maps the simulation curves give the cyan, magenta, yellow and black of a
// proof's colours.
using SSimulationChannelMaps = std::array<std::array<uint8_t, 256>, 4>;

// Turns the composed canvas's RGB colours into the colours the screen must show: through
// a proof profile (the printed look) and into the display profile. Up to two conversions
// are chained: the proof leg (source profile to proof profile) and the display leg (into
// the display profile). With a CMYK proof the simulation curves' maps are applied to the
// proof's CMYK between the legs. Every translated colour is cached in an RGB-to-RGB table
// in the colour work folder.
//
// The source is the document's colour management (its RGB profile, and its CMYK profile
// when no proof profile is named); the display profile is the screen's, or the default RGB
// profile. Not locked: one thread translates through one translation at a time.
class QVColorTranslation : public QVColorTranslator {
 public:
  QVColorTranslation();
  ~QVColorTranslation() override;
  QVColorTranslation(const QVColorTranslation&) = delete;
  QVColorTranslation& operator=(const QVColorTranslation&) = delete;

  // A change of the module kind, the proof path (compared ignoring case) or the intent
  // makes the next use build the legs again. An empty path takes the source's CMYK profile.
  void SetModuleKind(int32_t kind);
  void SetProofProfile(const QVString& path, int32_t intent);
  // Only observed: the translation never keeps the document's colour management alive.
  void SetColorSource(const std::shared_ptr<QVColorManagement>& source);
  // Switches the simulation curves on (with their maps) or off; cached colours are dropped.
  void SetSimulationCurves(int32_t enabled, const SSimulationChannelMaps& maps);

  // 1 when the legs are built for the current settings, building them when needed.
  int32_t IsReady();
  // Builds the legs; 0 (and the next use tries again) when the display profile is missing
  // or a leg cannot convert.
  int32_t Initialize();
  // 1 done (the colour translated, or left as it is in pass-through), 0 failed (left).
  int32_t TranslateRGB(uint8_t& r, uint8_t& g, uint8_t& b) override;
  // Creates and opens the table when there is none and caching is on. A table that cannot
  // be opened turns caching off; an exception drops the table so the next use tries again.
  void PrepareTable();

  int32_t IsPassThrough() const { return m_passThrough; }
  int32_t IsTableEnabled() const { return m_tableEnabled; }
  const QVColorTranslationTable* GetTable() const { return m_table.get(); }

 private:
  int32_t Translate(uint8_t& r, uint8_t& g, uint8_t& b);
  int32_t BuildLeg(std::shared_ptr<QVColorManagement>& leg, const QVString& from, const QVString& to,
                   int32_t intent) const;

  int32_t m_moduleKind = 1;
  int32_t m_intent = 1;
  int32_t m_tableEnabled = 1;
  QVString m_proofProfile;
  int32_t m_initialized = 0;
  int32_t m_passThrough = 0;
  std::weak_ptr<QVColorManagement> m_colorSource;
  std::shared_ptr<QVColorManagement> m_proofLeg;
  std::shared_ptr<QVColorManagement> m_displayLeg;
  std::shared_ptr<QVColorTranslationTable> m_table;
  std::shared_ptr<SSimulationChannelMaps> m_curves;
  const SSimulationChannelMaps* m_channelMaps = nullptr;
};

}  // namespace Quivane
