#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "color/QVHSVColor.h"
#include "raster/QVCMYKColor.h"
#include "raster/QVHLSColor.h"
#include "raster/QVRGBColor.h"

namespace Quivane {

class QVColorManagement;

// One drawing colour in all four colour forms at once. The form set last is the truth; the
// others are derived from it on demand (HSV and HLS always through RGB, CMYK through the
// attached colour management) and cached until the colour changes. Getters are const:
// filling the cache changes no observable value.
class QVColorSaver {
 public:
  // The colour forms. The valid-forms bit of a form is bit (form - 1).
  static constexpr int32_t kFormRGB = 1;
  static constexpr int32_t kFormCMYK = 2;
  static constexpr int32_t kFormHSV = 3;
  static constexpr int32_t kFormHLS = 4;

  // Black in RGB, without colour management.
  QVColorSaver() = default;
  virtual ~QVColorSaver() = default;
  QVColorSaver(const QVColorSaver&) = default;
  QVColorSaver& operator=(const QVColorSaver&) = default;

  void SetWhite();
  void SetBlack();

  QVRGBColor GetRGB() const;
  QVCMYKColor GetCMYK() const;
  QVHSVColor GetHSV() const;
  QVHLSColor GetHLS() const;

  // A colour equal to what the saver gives in that form changes nothing, not even the
  // form; any other makes its form the only valid one.
  void SetRGB(const QVRGBColor& rgb);
  void SetCMYK(const QVCMYKColor& cmyk);
  void SetHSV(const QVHSVColor& hsv);
  void SetHLS(const QVHLSColor& hls);

  // Compares in this saver's form, so it is not symmetric between savers of two forms.
  bool IsEqual(const QVColorSaver& other) const;

  // Drops every cached form that depends on the colour management: all but CMYK for a
  // CMYK colour, only CMYK otherwise.
  void SetColorManagement(std::shared_ptr<QVColorManagement> colorManagement);
  const std::shared_ptr<QVColorManagement>& GetColorManagement() const { return m_colorManagement; }
  bool IsColorManagementEnabled() const;
  // True when the colour management is on and converts between RGB and CMYK.
  bool HasCMYK() const;

  // Rebuilds the colour from single-form savers: the first one of a known form decides the
  // form, each known form's value is copied (a later one of the same form wins); other
  // forms are skipped. An empty list gives black. The colour management stays.
  void AssignForms(const std::vector<QVColorSaver>& savers);

  int32_t GetForm() const { return m_form; }
  uint32_t GetValidForms() const { return m_validForms; }

 private:
  static constexpr uint32_t Bit(int32_t form) { return 1u << (form - 1); }
  bool IsValid(int32_t form) const { return (m_validForms & Bit(form)) != 0; }
  void MakeOnly(int32_t form);

  int32_t m_form = kFormRGB;
  mutable uint32_t m_validForms = Bit(kFormRGB);
  mutable QVRGBColor m_rgb;
  mutable QVCMYKColor m_cmyk;
  mutable QVHSVColor m_hsv;
  mutable QVHLSColor m_hls;
  std::shared_ptr<QVColorManagement> m_colorManagement;
};

}  // namespace Quivane
