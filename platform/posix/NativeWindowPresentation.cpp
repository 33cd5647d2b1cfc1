#include "platform/api/NativeWindowPresentation.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/api/NativeWindow.h"
#include "platform/api/NativeWindowOperations.h"
#include "platform/api/QVClipRgn.h"
#include "platform/api/QVRgn.h"
#include "platform/posix/NativeWindowState.h"
#include "platform/posix/QVNativeWindowTable.h"
#include "raster/QVVBlockGetter.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"

namespace Quivane::Legacy {

namespace {

// Offsets of the most significant byte of the first three colour channels, and the
// byte of a sample that carries its top eight bits.
struct SChannelBytes {
  int32_t c0, c1, c2, c3, top;
};

SChannelBytes ChannelBytes(int32_t bytesPerChannel) {
  if (bytesPerChannel == 2) return {1, 3, 5, 7, 1};
  if (bytesPerChannel == 4) return {3, 7, 11, 15, 3};
  return {0, 1, 2, 3, 0};
}

// Pixels of four bytes whose fourth becomes opaque; whole words, so the copy runs in
// vector registers.
void CopyPackedRow(const uint8_t* __restrict color, int32_t count, uint8_t* __restrict out) {
  constexpr uint32_t kFourthByte = std::endian::native == std::endian::little ? 0xFF000000u : 0xFFu;
  for (int32_t x = 0; x < count; ++x) {
    uint32_t pixel;
    std::memcpy(&pixel, color + static_cast<size_t>(x) * 4, 4);
    pixel |= kFourthByte;
    std::memcpy(out + static_cast<size_t>(x) * 4, &pixel, 4);
  }
}

struct SFrame {
  uint8_t* data = nullptr;
  int32_t stride = 0;
};

// One row of a part: the colours of 8-bit pixels packed four bytes apart copy straight,
// with an opaque fourth byte; every other layout goes sample by sample.
void CopyRow(const uint8_t* color, const uint8_t* alpha, int32_t count, int32_t colorStep, int32_t alphaStep,
             const SChannelBytes& bytes, bool premultiply, bool alphaPlane, uint8_t* out) {
  if (!premultiply && colorStep == 4 && bytes.c0 == 0 && bytes.c1 == 1 && bytes.c2 == 2) {
    CopyPackedRow(color, count, out);
    return;
  }
  for (int32_t x = 0; x < count; ++x, out += 4) {
    uint32_t a = 255;
    if (premultiply) a = alphaPlane && alpha ? alpha[bytes.top] : color[bytes.c3];
    out[0] = static_cast<uint8_t>(color[bytes.c0] * a / 255);
    out[1] = static_cast<uint8_t>(color[bytes.c1] * a / 255);
    out[2] = static_cast<uint8_t>(color[bytes.c2] * a / 255);
    out[3] = static_cast<uint8_t>(a);
    color += colorStep;
    if (alpha) alpha += alphaStep;
  }
}

// Rows of a part of the frame without pixels to show.
void ZeroPart(const SFrame& frame, const SRect& rect, const SRect& part) {
  for (int32_t y = part.top; y < part.bottom; ++y) {
    uint8_t* out =
        frame.data + static_cast<size_t>(y - rect.top) * frame.stride + (part.left - rect.left) * 4;
    std::fill(out, out + static_cast<size_t>(part.GetWidth()) * 4, 0);
  }
}

// Copies a rectangle of the offscreen into 32-bit frame pixels (blue, green, red, fourth
// byte), the frame's top-left being the rectangle's. Parts without storage are zero.
// With `premultiply` the fourth byte is the alpha and the colours are multiplied by it.
void CopyToFrame(QVVOffscreen& offscreen, const SRect& rect, const SFrame& frame, bool premultiply) {
  QVVOffscreenAccessor access(&offscreen);
  if (!access.BeginRect(0, rect)) return ZeroPart(frame, rect, rect);
  SChannelBytes bytes = ChannelBytes(offscreen.GetChannelBytes());
  bool alphaPlane = (offscreen.GetPixelFormat() & 1) != 0;
  QVVBlockGetter parts(access);
  SRect part;
  while (parts.Next(part) != 0) {
    if (!offscreen.HasBlockMemoryAt(part.left, part.top) || access.MoveTo(part.left, part.top) == 0) {
      ZeroPart(frame, rect, part);
      continue;
    }
    const uint8_t* rowColor = access.GetPixel();
    const uint8_t* rowAlpha = access.GetAlpha();
    for (int32_t y = part.top; y < part.bottom; ++y) {
      uint8_t* out =
          frame.data + static_cast<size_t>(y - rect.top) * frame.stride + (part.left - rect.left) * 4;
      CopyRow(rowColor, rowAlpha, part.GetWidth(), access.GetPixelStep(), access.GetAlphaStep(), bytes,
              premultiply, alphaPlane, out);
      rowColor += access.GetPixelRowBytes();
      if (rowAlpha) rowAlpha += access.GetAlphaRowBytes();
    }
  }
}

// Where a frame of a surface is made: in the back end's own memory when it shows frames
// from there, else in memory of the layer's, kept from call to call (a frame is as large
// as a screen; the user-interface thread alone presents).
SFrame FrameFor(uint64_t surface, int32_t width, int32_t height) {
  SFrame frame;
  frame.data = WindowingState().backEnd->GetFrameMemory(surface, width, height, frame.stride);
  if (frame.data) return frame;
  static std::vector<uint8_t> memory;
  memory.resize(static_cast<size_t>(width) * height * 4);
  return SFrame{memory.data(), width * 4};
}

SRect Intersect(const SRect& a, const SRect& b) {
  return SRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
}

// The surface a paint draws on: the window's, or its child control's.
uint64_t PaintedSurface(const SNativePaintParam* paint) {
  if (paint->kind != 2) return paint->window->surface;
  auto found = paint->window->controls.find(static_cast<uint32_t>(paint->controlId));
  return found == paint->window->controls.end() ? 0 : found->second.surface;
}

// Presents a frame at a client point, only inside the paint's clip region when one is set.
void PresentClipped(SNativePaintParam* paint, const SSurfacePixels& pixels, int32_t x, int32_t y) {
  QVWindowBackEnd& backEnd = *WindowingState().backEnd;
  uint64_t surface = PaintedSurface(paint);
  if (!surface) return;
  if (!paint->clip) return backEnd.Present(surface, pixels, x, y);
  for (SRect piece : paint->clip->GetRects()) {
    if (!piece.Intersect(SRect{x, y, x + pixels.width, y + pixels.height})) continue;
    SSurfacePixels part{
        pixels.data + static_cast<size_t>(piece.top - y) * pixels.stride + (piece.left - x) * 4,
        piece.GetWidth(), piece.GetHeight(), pixels.stride};
    backEnd.Present(surface, part, piece.left, piece.top);
  }
}

SNativeWindow* PaintedWindow(SNativePaintParam* paint) {
  if (!paint || !paint->window || !paint->window->handle || !WindowingState().backEnd) return nullptr;
  return paint->window;
}

}  // namespace

void NativeWindowDrawOffscreen(SNativePaintParam* paint, int32_t destX, int32_t destY,
                               QVVOffscreen& offscreen, int32_t sourceX, int32_t sourceY, int32_t width,
                               int32_t height) {
  SNativeWindow* window = PaintedWindow(paint);
  if (!window) return;
  // From the second paint on, the window's visible controls are left to draw themselves.
  std::optional<QVRgn> controlsOut;
  if (paint->kind == 1 && window->paintedOnce && !window->controls.empty()) {
    SRect client;
    NativeWindowGetClientRect(window, client);
    controlsOut.emplace(client);
    for (const auto& [id, control] : window->controls)
      if (control.visible && control.handle && QVNativeWindowTable::Exists(control.handle))
        controlsOut->Subtract(control.rect);
  }
  QVClipRgn clip(paint, controlsOut ? &*controlsOut : nullptr);
  window->paintedOnce = 1;
  if ((window->flags & kWindowFlagLayered) && paint->kind == 1) {
    NativeWindowUpdateLayered(paint, offscreen, 0, 0, static_cast<int32_t>(offscreen.GetWidth()),
                              static_cast<int32_t>(offscreen.GetHeight()));
    return;
  }
  SRect source = Intersect(SRect{sourceX, sourceY, sourceX + width, sourceY + height}, offscreen.GetBounds());
  if (source.left >= source.right || source.top >= source.bottom) return;
  uint64_t surface = PaintedSurface(paint);
  if (!surface) return;
  SFrame frame = FrameFor(surface, source.GetWidth(), source.GetHeight());
  CopyToFrame(offscreen, source, frame, false);
  SSurfacePixels pixels{frame.data, source.GetWidth(), source.GetHeight(), frame.stride};
  PresentClipped(paint, pixels, destX + source.left - sourceX, destY + source.top - sourceY);
}

void NativeWindowUpdateLayered(SNativePaintParam* paint, QVVOffscreen& offscreen, int32_t areaX,
                               int32_t areaY, int32_t width, int32_t height) {
  SNativeWindow* window = PaintedWindow(paint);
  if (!window) return;
  SRect area = Intersect(SRect{areaX, areaY, areaX + width, areaY + height}, offscreen.GetBounds());
  if (area.left >= area.right || area.top >= area.bottom) return;
  SFrame frame = FrameFor(window->surface, area.GetWidth(), area.GetHeight());
  CopyToFrame(offscreen, area, frame, true);
  SSurfacePixels pixels{frame.data, area.GetWidth(), area.GetHeight(), frame.stride};
  WindowingState().backEnd->Present(window->surface, pixels, 0, 0);
}

}  // namespace Quivane::Legacy
