#pragma once

#include <cstdint>

namespace Quivane {

class QVChannel;
class QVVOffscreen;
class QVVOffscreenAccessor;

// Composes one block part of a source image onto the same-sized part of a gray image
// (format 0x11: gray and alpha) or a one-channel image (format 1) with an opacity and a
// layer blend mode. The source pixel is its alpha c and its gray s: the source's gray
// sample for a gray source, the fixed gray otherwise. 8-bit samples only: other widths,
// and destinations of other formats, are left unchanged.
//
// One-channel destinations have no colour: mode 0 and behind unite the coverage, replace
// moves toward the opacity, replace where stronger keeps the maximum, and every other
// mode treats the value V as a pixel of gray 255 - V at alpha V under a source of gray
// 255 - opacity, with the alpha held.
class QVCompositeGray {
 public:
  QVCompositeGray() = default;
  virtual ~QVCompositeGray() = default;

  // Formats and channel widths of both; the alpha is updated unless locked or the
  // destination is one-channel.
  void Setup(const QVVOffscreen& destination, const QVVOffscreen& source, int32_t opacity, int32_t blendMode,
             int32_t alphaLock);
  // Plane addresses and row bytes at the accessor's current pixel (the part's first).
  void SetDestination(const QVVOffscreenAccessor& accessor);
  void SetSource(const QVVOffscreenAccessor& accessor);
  // The same from raw planes (colour plane null for one-channel images).
  void SetDestinationPlanes(uint8_t* color, uint8_t* alpha, int32_t colorRowBytes, int32_t alphaRowBytes);
  void SetSourcePlanes(const uint8_t* color, const uint8_t* alpha, int32_t colorRowBytes,
                       int32_t alphaRowBytes);
  void SetSize(int32_t width, int32_t height);
  // The fixed gray, at the source's channel width.
  void SetColor(const QVChannel& gray);
  void Compose();

 private:
  enum class EKernel {
    None,
    Erase,
    EraseToMinimum,
    Normal,
    Replace,
    General,
    Union,
    TowardOpacity,
    Maximum,
    Inverted
  };

  EKernel ChooseKernel() const;
  // One pixel of the gray-and-alpha kernels, for a source pixel of coverage c > 0.
  void GrayPixel(EKernel kernel, uint32_t s, uint32_t c, uint8_t& D, uint8_t& A) const;
  void ValuePixel(EKernel kernel, uint32_t c, uint8_t& V) const;

  const uint8_t* m_sourceColor = nullptr;
  const uint8_t* m_sourceAlpha = nullptr;
  uint8_t* m_destinationColor = nullptr;
  uint8_t* m_destinationAlpha = nullptr;
  int32_t m_width = 0;
  int32_t m_height = 0;
  int32_t m_blendMode = 0;
  int32_t m_opacity = 256;
  int32_t m_updateAlpha = 1;
  // White until a caller gives a gray: a gray-less source then paints as it would on a
  // colour image's gray rendering.
  int32_t m_grayValue = 255;
  int32_t m_sourceFormat = 0x21;
  int32_t m_destinationFormat = 0x21;
  int32_t m_sourceChannelBytes = 1;
  int32_t m_destinationChannelBytes = 1;
  int32_t m_sourceColorRowBytes = 0;
  int32_t m_sourceAlphaRowBytes = 0;
  int32_t m_destinationColorRowBytes = 0;
  int32_t m_destinationAlphaRowBytes = 0;
};

}  // namespace Quivane
