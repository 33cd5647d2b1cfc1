#include "raster/QVCompositeGray.h"

#include <algorithm>

#include "raster/QVBlendMode.h"
#include "raster/QVBlockRenderKernel.h"
#include "raster/QVChannel.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"

namespace Quivane {

namespace {

using Blend8 = QVBlendMode<uint8_t>;

constexpr int32_t kGrayBit = 0x10;

// Multiply on a gray pixel: unlike colour images, the colour is weighted by the alpha the
// pixel actually has, also when that alpha is locked.
void GrayMultiply(uint32_t s, int64_t e, uint8_t& D, uint8_t& A, bool update) {
  if (e >= 255) {
    D = static_cast<uint8_t>(((65025 - (255 - int64_t{D}) * A) * s + 0x7F00) / 65025);
    if (update) A = 255;
    return;
  }
  const int64_t base = update ? A : 255;
  const int64_t composed = base + ((255 - base) * e + 127) / 255;
  if (update) A = static_cast<uint8_t>(composed);
  D = static_cast<uint8_t>(Blend8::MultiplyChannel(s, D, e, composed, A));
}

// Behind on a gray pixel, weighted by the source's share of the new alpha.
void GrayBehind(uint32_t s, int64_t e, uint8_t& D, uint8_t& A, bool update) {
  if (A == 255 || e == 0) return;
  int64_t g;
  if (update) {
    const int64_t w = Blend8::Weight(A);
    const int64_t composed = (w * 255 + (32768 - w) * e) >> 15;
    A = static_cast<uint8_t>(composed);
    g = ((32768 - w) * e) / composed;
  } else {
    g = Blend8::Weight(e);
  }
  D = static_cast<uint8_t>(Blend8::Mix(D, s, g));
}

// The general kernel: blend modes other than normal and replace on a gray pixel whose
// source has gray s and effective alpha e.
void GeneralPixel(EBlendMode mode, uint32_t s, int64_t e, uint8_t& D, uint8_t& A, bool update) {
  const uint8_t source = static_cast<uint8_t>(s);
  switch (mode) {
    case EBlendMode::Burn:
      Blend8::Burn<1>(&D, A, e);
      return;
    case EBlendMode::Dodge:
      Blend8::Dodge<1>(&D, A, e);
      return;
    case EBlendMode::ReplaceWhereStronger:
      Blend8::ReplaceWhereStronger<1>(&source, &D, A, e, update);
      return;
    case EBlendMode::Darken:
      Blend8::Separable<EBlendMode::Darken, 1>(&source, &D, A, e, update);
      return;
    case EBlendMode::ColorBurn:
      Blend8::Separable<EBlendMode::ColorBurn, 1>(&source, &D, A, e, update);
      return;
    case EBlendMode::LinearBurn:
      Blend8::Separable<EBlendMode::LinearBurn, 1>(&source, &D, A, e, update);
      return;
    case EBlendMode::Subtract:
      Blend8::Separable<EBlendMode::Subtract, 1>(&source, &D, A, e, update);
      return;
    case EBlendMode::Lighten:
      Blend8::Separable<EBlendMode::Lighten, 1>(&source, &D, A, e, update);
      return;
    case EBlendMode::Screen:
      Blend8::Separable<EBlendMode::Screen, 1>(&source, &D, A, e, update);
      return;
    case EBlendMode::ColorDodge:
      Blend8::Separable<EBlendMode::ColorDodge, 1>(&source, &D, A, e, update);
      return;
    case EBlendMode::GlowDodge:
      Blend8::GlowDodge<1>(&source, &D, A, e, update);
      return;
    case EBlendMode::Add:
      Blend8::Separable<EBlendMode::Add, 1>(&source, &D, A, e, update);
      return;
    case EBlendMode::AddGlow:
      Blend8::Separable<EBlendMode::AddGlow, 1>(&source, &D, A, e, update);
      return;
    case EBlendMode::Overlay:
      Blend8::Separable<EBlendMode::Overlay, 1>(&source, &D, A, e, update);
      return;
    case EBlendMode::SoftLight:
      Blend8::Separable<EBlendMode::SoftLight, 1>(&source, &D, A, e, update);
      return;
    // Hard light on gray images chooses by the destination, as overlay does, and keeps
    // its summed alpha.
    case EBlendMode::HardLight:
      Blend8::Compose<EBlendMode::Overlay, true, 1>(&source, &D, A, e, update);
      return;
    case EBlendMode::Difference:
      Blend8::Separable<EBlendMode::Difference, 1>(&source, &D, A, e, update);
      return;
    case EBlendMode::Multiply:
    case EBlendMode::Behind:
      break;
    default:
      return;
  }
  if (A == 0) {
    if (update) {
      D = source;
      A = static_cast<uint8_t>(e);
    }
    return;
  }
  if (mode == EBlendMode::Multiply) {
    GrayMultiply(s, e, D, A, update);
  } else {
    GrayBehind(s, e, D, A, update);
  }
}

}  // namespace

void QVCompositeGray::Setup(const QVVOffscreen& destination, const QVVOffscreen& source, int32_t opacity,
                            int32_t blendMode, int32_t alphaLock) {
  m_destinationFormat = destination.GetPixelFormat();
  m_destinationChannelBytes = destination.GetChannelBytes();
  m_sourceFormat = source.GetPixelFormat();
  m_sourceChannelBytes = source.GetChannelBytes();
  m_opacity = opacity;
  m_blendMode = blendMode;
  m_updateAlpha = alphaLock == 0 && m_destinationFormat != QVVOffscreen::kSingleChannel ? 1 : 0;
}

void QVCompositeGray::SetDestination(const QVVOffscreenAccessor& accessor) {
  SetDestinationPlanes(accessor.GetPixel(), accessor.GetAlpha(), accessor.GetPixelRowBytes(),
                       accessor.GetAlphaRowBytes());
}

void QVCompositeGray::SetSource(const QVVOffscreenAccessor& accessor) {
  SetSourcePlanes(accessor.GetPixel(), accessor.GetAlpha(), accessor.GetPixelRowBytes(),
                  accessor.GetAlphaRowBytes());
}

void QVCompositeGray::SetDestinationPlanes(uint8_t* color, uint8_t* alpha, int32_t colorRowBytes,
                                           int32_t alphaRowBytes) {
  m_destinationColor = color;
  m_destinationAlpha = alpha;
  m_destinationColorRowBytes = colorRowBytes;
  m_destinationAlphaRowBytes = alphaRowBytes;
}

void QVCompositeGray::SetSourcePlanes(const uint8_t* color, const uint8_t* alpha, int32_t colorRowBytes,
                                      int32_t alphaRowBytes) {
  m_sourceColor = color;
  m_sourceAlpha = alpha;
  m_sourceColorRowBytes = colorRowBytes;
  m_sourceAlphaRowBytes = alphaRowBytes;
}

void QVCompositeGray::SetSize(int32_t width, int32_t height) {
  m_width = width;
  m_height = height;
}

void QVCompositeGray::SetColor(const QVChannel& gray) {
  m_grayValue = m_sourceChannelBytes == 1 ? gray.Get8() : gray.Get16();
}

QVCompositeGray::EKernel QVCompositeGray::ChooseKernel() const {
  // The kernels address one byte per sample; wider samples would be misread.
  if (m_sourceChannelBytes != 1 || m_destinationChannelBytes != 1) return EKernel::None;
  const EBlendMode mode = static_cast<EBlendMode>(m_blendMode);
  if (mode == EBlendMode::Erase) return EKernel::Erase;
  if (mode == EBlendMode::HardErase) return EKernel::EraseToMinimum;
  if ((m_destinationFormat & kGrayBit) != 0) {
    if (mode == EBlendMode::Normal) return EKernel::Normal;
    if (mode == EBlendMode::Replace) return EKernel::Replace;
    return EKernel::General;
  }
  if (m_destinationFormat != QVVOffscreen::kSingleChannel) return EKernel::None;
  switch (mode) {
    case EBlendMode::Normal:
    case EBlendMode::Behind:
      return EKernel::Union;
    case EBlendMode::Replace:
      return EKernel::TowardOpacity;
    case EBlendMode::ReplaceWhereStronger:
      return EKernel::Maximum;
    default:
      return EKernel::Inverted;
  }
}

void QVCompositeGray::GrayPixel(EKernel kernel, uint32_t s, uint32_t c, uint8_t& D, uint8_t& A) const {
  const bool update = m_updateAlpha != 0;
  const int64_t e = (int64_t{m_opacity} * c) / 256;
  switch (kernel) {
    case EKernel::Erase:
      Blend8::Erase(A, e);
      break;
    case EKernel::EraseToMinimum:
      Blend8::HardErase(A, e);
      break;
    case EKernel::Normal: {
      // The colour compositor's source-over, on one channel.
      const uint32_t gray = s;
      ComposeNormalPixel<1>(static_cast<uint32_t>(e), &gray, &D, &A, update);
      break;
    }
    case EKernel::Replace: {
      const uint8_t source = static_cast<uint8_t>(s);
      Blend8::Replace<1>(&source, &D, A, c, (int64_t{m_opacity} * 255) / 256, update);
      break;
    }
    default:
      GeneralPixel(static_cast<EBlendMode>(m_blendMode), s, e, D, A, update);
      break;
  }
}

void QVCompositeGray::ValuePixel(EKernel kernel, uint32_t c, uint8_t& V) const {
  const int64_t opacity = m_opacity;
  const int64_t e = (opacity * c) / 256;
  switch (kernel) {
    case EKernel::Erase:
      Blend8::Erase(V, e);
      break;
    case EKernel::EraseToMinimum:
      Blend8::HardErase(V, e);
      break;
    case EKernel::Union:
      V = static_cast<uint8_t>(V + (e * (255 - V) + 127) / 255);
      break;
    case EKernel::TowardOpacity: {
      const int64_t target = (opacity * 255) / 256;
      V = static_cast<uint8_t>(c == 255 ? target : Blend8::Mix(V, target, Blend8::Weight(c)));
      break;
    }
    case EKernel::Maximum:
      V = static_cast<uint8_t>(std::max<int64_t>(V, e));
      break;
    default: {
      // The value as a gray pixel: gray 255 - V at alpha V, held; the source is gray
      // 255 - opacity at its plain coverage.
      if (V == 0) break;
      uint8_t gray = static_cast<uint8_t>(255 - V);
      uint8_t alpha = V;
      GeneralPixel(static_cast<EBlendMode>(m_blendMode), static_cast<uint32_t>(255 - (opacity * 255) / 256),
                   c, gray, alpha, false);
      V = static_cast<uint8_t>(255 - gray);
      break;
    }
  }
}

void QVCompositeGray::Compose() {
  const EKernel kernel = ChooseKernel();
  if (kernel == EKernel::None || m_sourceAlpha == nullptr || m_destinationAlpha == nullptr) return;
  const bool grayDestination = (m_destinationFormat & kGrayBit) != 0;
  if (grayDestination && m_destinationColor == nullptr) return;
  if ((m_sourceFormat & kGrayBit) != 0 && m_sourceColor == nullptr) return;
  const uint8_t* sourceColor = m_sourceColor;
  const uint8_t* sourceAlpha = m_sourceAlpha;
  uint8_t* destinationColor = m_destinationColor;
  uint8_t* destinationAlpha = m_destinationAlpha;
  for (int32_t y = 0; y < m_height; ++y) {
    for (int32_t x = 0; x < m_width; ++x) {
      const uint32_t c = sourceAlpha[x];
      if (c == 0) continue;
      if (grayDestination) {
        const uint32_t s =
            (m_sourceFormat & kGrayBit) != 0 ? sourceColor[x] : static_cast<uint32_t>(m_grayValue);
        GrayPixel(kernel, s, c, destinationColor[x], destinationAlpha[x]);
      } else {
        ValuePixel(kernel, c, destinationAlpha[x]);
      }
    }
    if (sourceColor != nullptr) sourceColor += m_sourceColorRowBytes;
    sourceAlpha += m_sourceAlphaRowBytes;
    if (destinationColor != nullptr) destinationColor += m_destinationColorRowBytes;
    destinationAlpha += m_destinationAlphaRowBytes;
  }
}

}  // namespace Quivane
