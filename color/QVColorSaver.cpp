#include "color/QVColorSaver.h"

#include <cassert>

#include "color/ColorConversions.h"
#include "color/QVColorManagement.h"

namespace Quivane {

void QVColorSaver::MakeOnly(int32_t form) {
  m_form = form;
  m_validForms = Bit(form);
}

void QVColorSaver::SetWhite() {
  MakeOnly(kFormRGB);
  m_rgb.Set8(255, 255, 255);
}

void QVColorSaver::SetBlack() {
  MakeOnly(kFormRGB);
  m_rgb.Set8(0, 0, 0);
}

QVRGBColor QVColorSaver::GetRGB() const {
  if (!IsValid(kFormRGB)) {
    if (m_form == kFormCMYK && IsColorManagementEnabled())
      m_rgb = CMYKToRGB(m_cmyk, m_colorManagement);
    else if (m_form == kFormHSV)
      m_rgb = HSVToRGB(m_hsv);
    else if (m_form == kFormHLS)
      m_rgb = HLSToRGB(m_hls);
    else
      m_rgb = QVRGBColor();
    m_validForms |= Bit(kFormRGB);
  }
  return m_rgb;
}

QVCMYKColor QVColorSaver::GetCMYK() const {
  if (!IsValid(kFormCMYK)) {
    m_cmyk =
        IsColorManagementEnabled() ? RGBToCMYK(GetRGB(), m_colorManagement) : QVCMYKColor::From8(0, 0, 0, 0);
    m_validForms |= Bit(kFormCMYK);
  }
  return m_cmyk;
}

QVHSVColor QVColorSaver::GetHSV() const {
  if (!IsValid(kFormHSV)) {
    m_hsv = RGBToHSV(GetRGB());
    m_validForms |= Bit(kFormHSV);
  }
  return m_hsv;
}

QVHLSColor QVColorSaver::GetHLS() const {
  if (!IsValid(kFormHLS)) {
    m_hls = RGBToHLS(GetRGB());
    m_validForms |= Bit(kFormHLS);
  }
  return m_hls;
}

void QVColorSaver::SetRGB(const QVRGBColor& rgb) {
  if (GetRGB().IsEqual(rgb)) return;
  MakeOnly(kFormRGB);
  m_rgb = rgb;
}

void QVColorSaver::SetCMYK(const QVCMYKColor& cmyk) {
  if (GetCMYK() == cmyk) return;
  MakeOnly(kFormCMYK);
  m_cmyk = cmyk;
}

void QVColorSaver::SetHSV(const QVHSVColor& hsv) {
  if (GetHSV().IsEqual(hsv)) return;
  MakeOnly(kFormHSV);
  m_hsv = hsv;
}

void QVColorSaver::SetHLS(const QVHLSColor& hls) {
  if (GetHLS().IsEqual(hls)) return;
  MakeOnly(kFormHLS);
  m_hls = hls;
}

bool QVColorSaver::IsEqual(const QVColorSaver& other) const {
  switch (m_form) {
    case kFormRGB:
      return GetRGB().IsEqual(other.GetRGB());
    case kFormCMYK:
      return GetCMYK() == other.GetCMYK();
    case kFormHSV:
      return GetHSV().IsEqual(other.GetHSV());
    case kFormHLS:
      return GetHLS().IsEqual(other.GetHLS());
    default:
      return false;
  }
}

void QVColorSaver::SetColorManagement(std::shared_ptr<QVColorManagement> colorManagement) {
  m_colorManagement = std::move(colorManagement);
  if (m_form == kFormCMYK)
    m_validForms = Bit(kFormCMYK);
  else
    m_validForms &= ~Bit(kFormCMYK);
  assert(IsValid(m_form));
}

bool QVColorSaver::IsColorManagementEnabled() const {
  return m_colorManagement && m_colorManagement->IsEnabled() != 0;
}

bool QVColorSaver::HasCMYK() const { return IsColorManagementEnabled() && m_colorManagement->IsCrossSpace(); }

void QVColorSaver::AssignForms(const std::vector<QVColorSaver>& savers) {
  if (savers.empty()) {
    SetBlack();
    return;
  }
  m_form = 0;
  m_validForms = 0;
  for (const QVColorSaver& saver : savers) {
    const int32_t form = saver.m_form;
    switch (form) {
      case kFormRGB:
        m_rgb = saver.m_rgb;
        break;
      case kFormCMYK:
        m_cmyk = saver.m_cmyk;
        break;
      case kFormHSV:
        m_hsv = saver.m_hsv;
        break;
      case kFormHLS:
        m_hls = saver.m_hls;
        break;
      default:
        continue;
    }
    m_validForms |= Bit(form);
    if (m_form == 0) m_form = form;
  }
}

}  // namespace Quivane
