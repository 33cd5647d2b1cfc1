#include "color/QVRGBToCMYKTransform.h"

#include "color/QVColorManagement.h"
#include "foundation/services/ColorProfiles.h"

namespace Quivane {

QVRGBToCMYKTransform::QVRGBToCMYKTransform(std::shared_ptr<QVColorManagement> management)
    : m_management(std::move(management)) {}

int32_t QVRGBToCMYKTransform::GetInputColorSpace() const { return kColorSpaceRGB; }

int32_t QVRGBToCMYKTransform::GetOutputColorSpace() const { return kColorSpaceCMYK; }

void QVRGBToCMYKTransform::ConvertRGBToCMYK8(uint8_t& c, uint8_t& m, uint8_t& y, uint8_t& k, uint8_t r,
                                             uint8_t g, uint8_t b) {
  m_management->ConvertRGBToCMYK8(c, m, y, k, r, g, b);
}

void QVRGBToCMYKTransform::FinishCMYK8(uint8_t& c, uint8_t& m, uint8_t& y, uint8_t& k) {
  m_management->FinishCMYK8(c, m, y, k);
}

}  // namespace Quivane
