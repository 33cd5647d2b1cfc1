#pragma once

#include <memory>

#include "raster/QVColorTransform.h"

namespace Quivane {

class QVColorManagement;

// The colour management's fixed RGB-to-CMYK conversion as a colour transform of its own,
// for turning colour images into CMYK images whatever direction the management's two
// profiles have. Only the RGB-to-CMYK conversion and its finishing step do anything.
class QVRGBToCMYKTransform : public QVColorTransform {
 public:
  explicit QVRGBToCMYKTransform(std::shared_ptr<QVColorManagement> management);

  int32_t GetInputColorSpace() const override;
  int32_t GetOutputColorSpace() const override;
  void ConvertRGBToCMYK8(uint8_t& c, uint8_t& m, uint8_t& y, uint8_t& k, uint8_t r, uint8_t g,
                         uint8_t b) override;
  void FinishCMYK8(uint8_t& c, uint8_t& m, uint8_t& y, uint8_t& k) override;
  void ConvertRGB8(uint8_t&, uint8_t&, uint8_t&) override {}
  void ConvertCMYKToRGB8(uint8_t&, uint8_t&, uint8_t&, uint8_t, uint8_t, uint8_t, uint8_t) override {}
  void ConvertPixel8(uint8_t*, const uint8_t*) override {}

 private:
  std::shared_ptr<QVColorManagement> m_management;
};

}  // namespace Quivane
