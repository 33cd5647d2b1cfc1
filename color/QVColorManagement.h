#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "foundation/QVString.h"
#include "raster/QVCMYKColor.h"
#include "raster/QVChannel.h"
#include "raster/QVColorTransform.h"
#include "raster/QVRGBColor.h"

namespace Quivane {

class QVColorManagementInfoset;

// One tone curve: the number of points in use and 32 (input, output) points on 0..65535.
struct SAdjustmentCurve {
  uint16_t count = 2;
  std::array<std::array<uint16_t, 2>, 32> points{{{0, 0}, {0xFFFF, 0xFFFF}}};
  bool operator==(const SAdjustmentCurve&) const = default;
};

// One levels entry: input black, middle and white, output black and white.
struct SAdjustmentLevel {
  uint16_t inputBlack = 0;
  uint16_t inputMiddle = 0x7FFF;
  uint16_t inputWhite = 0xFFFF;
  uint16_t outputBlack = 0;
  uint16_t outputWhite = 0xFFFF;
  bool operator==(const SAdjustmentLevel&) const = default;
};

using SAdjustmentCurveBlock = std::array<SAdjustmentCurve, 32>;
using SAdjustmentLevelBlock = std::array<SAdjustmentLevel, 32>;
static_assert(sizeof(SAdjustmentCurveBlock) == 4160 && sizeof(SAdjustmentLevelBlock) == 320,
              "the blocks keep the sizes of their stored form");

class QVColorManagementModule;
class QVColorTranslationTable;

// How colours are converted between ICC profiles: the engine, the rendering intent, the
// source and destination profiles and an optional tone adjustment. Changes mark the
// transforms or the adjustment tables stale so that they are rebuilt before use.
//
// It is the colour transform of the offscreen conversions, from the source's colour space
// to the destination's. Its colour-management modules are built from the two profiles set,
// on the first query or conversion after a change: source to destination, and for an
// RGB/CMYK pair the fixed RGB-to-CMYK and CMYK-to-RGB ones; engine 1 builds system
// modules, engine 2 float modules of the colour library. Without a module (a profile path
// missing, an engine other than 1 or 2) a conversion leaves its outputs as they were; a
// module whose chain cannot be built gives zeros (engine 2) or leaves them (engine 1).
class QVColorManagement : public QVColorTransform {
 public:
  QVColorManagement();
  ~QVColorManagement() override;
  QVColorManagement(const QVColorManagement&) = delete;
  QVColorManagement& operator=(const QVColorManagement&) = delete;

  // Each stores a different value and marks the transforms stale; the same value again
  // changes nothing.
  void SetEngineKind(int32_t kind);
  void SetRenderingIntent(int32_t intent);
  // Paths are compared ignoring case; a new path re-reads its colour space from the file.
  // Takes the engine, intent and both profiles of the choices; order 2 (an RGB source)
  // makes the RGB profile the source, any other order the destination. The adjustment is
  // kept. Nothing happens unless both are given.
  static void ApplyInfoset(const std::shared_ptr<QVColorManagement>& target,
                           const std::shared_ptr<const QVColorManagementInfoset>& infoset, int32_t order);

  void SetSourceProfile(const QVString& path);
  void SetDestinationProfile(const QVString& path);

  // Always replaces the adjustment and marks its tables stale.
  void SetAdjustment(int32_t enabled, const SAdjustmentCurveBlock& curves,
                     const SAdjustmentLevelBlock& levels);
  void GetAdjustment(int32_t& enabled, SAdjustmentCurveBlock& curves, SAdjustmentLevelBlock& levels) const;

  // True when one profile is RGB and the other CMYK.
  bool IsCrossSpace() const;
  // Rebuilds stale modules; 1 when the source-to-destination module is ready to convert.
  int32_t IsEnabled();
  // Through the source-to-destination module: the source space's channels of `input` to
  // the destination space's of `output`. 0 when colour management is off, else 1.
  int32_t Convert(QVChannel* output, const QVChannel* input);
  // One colour between the RGB and CMYK profiles of the pair, raw channel values in and
  // out: 1 when converted; 0, output untouched, when colour management is off or the
  // profiles are no RGB/CMYK pair.
  int32_t RGBToCMYK(QVCMYKColor& output, const QVRGBColor& input);
  int32_t CMYKToRGB(QVRGBColor& output, const QVCMYKColor& input);
  // ConvertRGBToCMYK8 remembering each result in an RGB-to-CMYK table, opened in the
  // colour work folder on first use and dropped when the settings change. A table that
  // cannot be had leaves the conversion uncached.
  void ConvertRGBToCMYKCached(uint8_t& c, uint8_t& m, uint8_t& y, uint8_t& k, uint8_t r, uint8_t g,
                              uint8_t b);

  int32_t GetEngineKind() const { return m_engineKind; }
  int32_t GetRenderingIntent() const { return m_renderingIntent; }
  const QVString& GetSourceProfile() const { return m_sourcePath; }
  const QVString& GetDestinationProfile() const { return m_destinationPath; }
  int32_t GetSourceColorSpace() const { return m_sourceColorSpace; }
  int32_t GetDestinationColorSpace() const { return m_destinationColorSpace; }
  bool AreTransformsStale() const { return m_transformsStale != 0; }
  bool AreTablesStale() const { return m_tablesStale != 0; }

  // 8-bit values go in as 16-bit ones (x times 257); results keep their top 8 bits.
  int32_t GetInputColorSpace() const override { return m_sourceColorSpace; }
  int32_t GetOutputColorSpace() const override { return m_destinationColorSpace; }
  void ConvertRGBToCMYK8(uint8_t& c, uint8_t& m, uint8_t& y, uint8_t& k, uint8_t r, uint8_t g,
                         uint8_t b) override;
  // The adjustment of converted CMYK values. Its tables are not built by this object yet,
  // and without tables the values stay as they are.
  void FinishCMYK8(uint8_t& c, uint8_t& m, uint8_t& y, uint8_t& k) override;
  // Through the source-to-destination transform.
  void ConvertRGB8(uint8_t& r, uint8_t& g, uint8_t& b) override;
  void ConvertCMYKToRGB8(uint8_t& r, uint8_t& g, uint8_t& b, uint8_t c, uint8_t m, uint8_t y,
                         uint8_t k) override;
  // Unpacked by the source space, through the source-to-destination transform, packed by
  // the destination space (spaces other than RGB and CMYK neither unpack nor pack).
  void ConvertPixel8(uint8_t* out, const uint8_t* in) override;

 private:
  void UpdateTransforms();
  std::shared_ptr<QVColorManagementModule> MakeModule(const QVString& from, const QVString& to,
                                                      int32_t outputSpace, int32_t inputSpace) const;
  void PrepareCMYKTable();

  int32_t m_engineKind = 2;
  int32_t m_renderingIntent = 1;
  QVString m_sourcePath;
  int32_t m_sourceColorSpace = 0;
  QVString m_destinationPath;
  int32_t m_destinationColorSpace = 0;
  int32_t m_adjustmentEnabled = 0;
  SAdjustmentCurveBlock m_curves{};
  SAdjustmentLevelBlock m_levels{};
  int32_t m_transformsStale = 1;
  int32_t m_tablesStale = 1;
  std::shared_ptr<QVColorManagementModule> m_forward;
  std::shared_ptr<QVColorManagementModule> m_rgbToCMYK;
  std::shared_ptr<QVColorManagementModule> m_cmykToRGB;
  std::unique_ptr<QVColorTranslationTable> m_cmykTable;
};

}  // namespace Quivane
