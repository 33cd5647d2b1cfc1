#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "platform/gl/QVNativeGLContext.h"
#include "platform/gl/QVOpenGLCall.h"
#include "platform/gl/QVOpenGLTexture.h"
#include "raster/QVChannel.h"
#include "raster/QVRGBColor.h"
#include "raster/QVVBlockGetter.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/draw/QVGraphicContext.h"

namespace Quivane {

namespace {

// Everything the 2D frame and the drawing operations change, given back at End2D.
constexpr GLbitfield kSavedAttributes = GL_SCISSOR_BIT | GL_TRANSFORM_BIT | GL_ENABLE_BIT | GL_CURRENT_BIT |
                                        GL_LINE_BIT | GL_COLOR_BUFFER_BIT | GL_TEXTURE_BIT | GL_POLYGON_BIT;

SRect GetViewport() {
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  return SRect{viewport[0], viewport[1], viewport[2], viewport[3]};  // x, y, width, height
}

void PushIdentity(GLenum mode) {
  glMatrixMode(mode);
  glPushMatrix();
  glLoadIdentity();
}

void PopMatrix(GLenum mode) {
  glMatrixMode(mode);
  glPopMatrix();
}

void SetColor(const QVRGBColor& color, const QVChannel& alpha) {
  glColor4ub(color.GetRed8(), color.GetGreen8(), color.GetBlue8(), alpha.Get8());
}

// One block part of an image blit: where it lies in the source and in the window.
struct SBlitPart {
  SRect source;
  SRect destination;
};

// Walks the blocks of the source rectangle; parts whose block has no storage are skipped.
void ForEachPart(QVVOffscreen& image, const SRect& source, const SRect& destination,
                 const std::function<void(QVVOffscreenAccessor&, const SBlitPart&)>& draw) {
  QVVOffscreenAccessor reader(&image);
  if (reader.BeginRect(0, source) == 0) return;
  QVVBlockGetter blocks(reader);
  SBlitPart part;
  while (blocks.Next(part.source) != 0) {
    if (reader.MoveTo(part.source.left, part.source.top) == 0 || reader.GetAlpha() == nullptr) continue;
    part.destination = part.source;
    part.destination.Offset(destination.left - source.left, destination.top - source.top);
    draw(reader, part);
  }
}

void DrawQuad(const SRect& r, const STexCoords& t) {
  glBegin(GL_QUADS);
  glTexCoord2f(static_cast<float>(t.left), static_cast<float>(t.top));
  glVertex2i(r.left, r.top);
  glTexCoord2f(static_cast<float>(t.right), static_cast<float>(t.top));
  glVertex2i(r.right, r.top);
  glTexCoord2f(static_cast<float>(t.right), static_cast<float>(t.bottom));
  glVertex2i(r.right, r.bottom);
  glTexCoord2f(static_cast<float>(t.left), static_cast<float>(t.bottom));
  glVertex2i(r.left, r.bottom);
  glEnd();
}

void SetNearestClamp() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
}

// Uploads BGRA rows of the part's width into a temporary texture and draws it with
// source-alpha blending over the window.
void DrawBlendedPart(const std::vector<uint8_t>& texels, const SBlitPart& part) {
  QVOpenGLTexture texture;
  const int32_t width = part.source.GetWidth();
  const int32_t height = part.source.GetHeight();
  if (texture.Allocate(0, 0, width, height, GL_RGBA) == 0) return;
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glBindTexture(GL_TEXTURE_2D, texture.GetName());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, width);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
  glDisable(GL_ALPHA_TEST);
  glEnable(GL_TEXTURE_2D);
  SetNearestClamp();
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_BLEND);
  glColor4f(1, 1, 1, 1);
  DrawQuad(part.destination, texture.GetTexCoords());
  glPopClientAttrib();
  glBindTexture(GL_TEXTURE_2D, 0);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
}

// The blit cut to the viewport, its destination already moved by the graphic context's
// origin; false when nothing is left.
bool ClipBlit(const QVGraphicContext& gc, int32_t x, int32_t y, int32_t sourceX, int32_t sourceY,
              int32_t width, int32_t height, SRect& destination, SRect& source) {
  const SPoint origin = gc.GetOrigin();
  return FitBlitRect(x + origin.x, y + origin.y, sourceX, sourceY, width, height, GetViewport(), destination,
                     source);
}

uint8_t Scale(uint32_t value, uint32_t by) { return static_cast<uint8_t>(value * by / 255); }

}  // namespace

bool FitBlitRect(int32_t x, int32_t y, int32_t sourceX, int32_t sourceY, int32_t width, int32_t height,
                 const SRect& viewport, SRect& destination, SRect& source) {
  // The viewport as (x, y, width, height).
  SRect visible{std::min(x, viewport.left), std::min(y, viewport.top), viewport.right, viewport.bottom};
  visible.Offset(-(x - sourceX), -(y - sourceY));
  source = SRect{sourceX, sourceY, sourceX + width, sourceY + height};
  source.Intersect(visible);
  destination = source;
  destination.Offset(x - sourceX, y - sourceY);
  return destination.GetWidth() > 0 && destination.GetHeight() > 0;
}

void QVNativeGLContext::Begin2D(QVNativeGLContext* record, const QVGraphicContext& gc) {
  if (IsValid(record) != 0 && IsCurrent(record) == 0) MakeCurrent(record);
  const SRect viewport = GetViewport();
  glPushAttrib(kSavedAttributes);
  PushIdentity(GL_TEXTURE);
  PushIdentity(GL_PROJECTION);
  gluOrtho2D(0, viewport.right - viewport.left, viewport.bottom - viewport.top, 0);
  PushIdentity(GL_MODELVIEW);
  SRect clip = gc.GetClipRect();
  clip.Offset(gc.GetOrigin().x, gc.GetOrigin().y);
  glScissor(clip.left, viewport.bottom - clip.bottom, clip.GetWidth(), clip.GetHeight());
  glEnable(GL_SCISSOR_TEST);
}

void QVNativeGLContext::End2D(QVNativeGLContext*) {
  PopMatrix(GL_TEXTURE);
  PopMatrix(GL_PROJECTION);
  PopMatrix(GL_MODELVIEW);
  glPopAttrib();
  glFlush();
}

void QVNativeGLContext::DrawLine(QVNativeGLContext* record, const QVGraphicContext& gc, int32_t x1,
                                 int32_t y1, int32_t x2, int32_t y2, int32_t lineWidth,
                                 const QVRGBColor& color, const QVChannel& alpha) {
  Begin2D(record, gc);
  glTranslatef(static_cast<float>(gc.GetOrigin().x), static_cast<float>(gc.GetOrigin().y), 0);
  glLineWidth(static_cast<float>(lineWidth));
  SetColor(color, alpha);
  const int32_t half = lineWidth / 2;
  glBegin(GL_LINES);
  glVertex2i(x1 - half, y1 - half);
  glVertex2i(x2 - half, y2 - half);
  glEnd();
  End2D(record);
}

void QVNativeGLContext::FillRect(QVNativeGLContext* record, const QVGraphicContext& gc, int32_t left,
                                 int32_t top, int32_t right, int32_t bottom, const QVRGBColor& color,
                                 const QVChannel& alpha) {
  Begin2D(record, gc);
  glTranslatef(static_cast<float>(gc.GetOrigin().x), static_cast<float>(gc.GetOrigin().y), 0);
  glDisable(GL_CULL_FACE);
  SetColor(color, alpha);
  glBegin(GL_QUADS);
  glVertex2i(left, top);
  glVertex2i(left, bottom);
  glVertex2i(right, bottom);
  glVertex2i(right, top);
  glEnd();
  End2D(record);
}

void QVNativeGLContext::DrawMask(QVNativeGLContext* record, const QVGraphicContext& gc, int32_t x, int32_t y,
                                 QVVOffscreen& mask, int32_t sourceX, int32_t sourceY, int32_t width,
                                 int32_t height, const QVRGBColor& color, const QVChannel& alpha) {
  if (alpha.Get8() == 0 || mask.GetChannelBytes() != 1) return;
  Begin2D(record, gc);
  SRect destination;
  SRect source;
  if (ClipBlit(gc, x, y, sourceX, sourceY, width, height, destination, source)) {
    std::vector<uint8_t> texels;
    ForEachPart(mask, source, destination, [&](QVVOffscreenAccessor& reader, const SBlitPart& part) {
      texels.resize(size_t(part.source.GetWidth()) * part.source.GetHeight() * 4);
      uint8_t* out = texels.data();
      const uint8_t* row = reader.GetAlpha();
      for (int32_t py = part.source.top; py < part.source.bottom; ++py, row += reader.GetAlphaRowBytes()) {
        const uint8_t* value = row;
        for (int32_t px = part.source.left; px < part.source.right; ++px, value += reader.GetAlphaStep()) {
          *out++ = color.GetBlue8();
          *out++ = color.GetGreen8();
          *out++ = color.GetRed8();
          *out++ = Scale(*value, alpha.Get8());
        }
      }
      DrawBlendedPart(texels, part);
    });
  }
  End2D(record);
}

void QVNativeGLContext::DrawImageTinted(QVNativeGLContext* record, const QVGraphicContext& gc, int32_t x,
                                        int32_t y, QVVOffscreen& image, int32_t sourceX, int32_t sourceY,
                                        int32_t width, int32_t height, const QVRGBColor& tint,
                                        const QVChannel& tintAmount, const QVChannel& alpha) {
  if (alpha.Get8() == 0 || image.GetChannelBytes() != 1 || (image.GetPixelFormat() & 0x20) == 0) return;
  Begin2D(record, gc);
  SRect destination;
  SRect source;
  if (ClipBlit(gc, x, y, sourceX, sourceY, width, height, destination, source)) {
    const uint32_t t = tintAmount.Get8();
    // Colour bytes are blue, green, red: each mixes with the tint's matching channel. Every
    // value's result is worked out once, so the pixels only look them up.
    const uint32_t tintBGR[3] = {tint.GetBlue8(), tint.GetGreen8(), tint.GetRed8()};
    std::array<std::array<uint8_t, 256>, 3> mixed;
    std::array<uint8_t, 256> faded;
    for (uint32_t v = 0; v < 256; ++v) {
      for (int c = 0; c < 3; ++c) mixed[c][v] = static_cast<uint8_t>((v * (255 - t) + tintBGR[c] * t) / 255);
      faded[v] = Scale(v, alpha.Get8());
    }
    std::vector<uint8_t> texels;
    ForEachPart(image, source, destination, [&](QVVOffscreenAccessor& reader, const SBlitPart& part) {
      texels.resize(size_t(part.source.GetWidth()) * part.source.GetHeight() * 4);
      uint8_t* out = texels.data();
      for (int32_t py = part.source.top; py < part.source.bottom; ++py) {
        reader.MoveTo(part.source.left, py);
        const uint8_t* pixel = reader.GetPixel();
        const uint8_t* a = reader.GetAlpha();
        for (int32_t px = part.source.left; px < part.source.right; ++px) {
          *out++ = mixed[0][pixel[0]];
          *out++ = mixed[1][pixel[1]];
          *out++ = mixed[2][pixel[2]];
          *out++ = faded[*a];
          pixel += reader.GetPixelStep();
          a += reader.GetAlphaStep();
        }
      }
      DrawBlendedPart(texels, part);
      // The drawn area becomes opaque in the window's alpha.
      glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
      glColor4f(1, 1, 1, 1);
      DrawQuad(part.destination, STexCoords{});
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    });
  }
  End2D(record);
}

void QVNativeGLContext::DrawOffscreen(QVNativeGLContext* record, const QVGraphicContext& gc, int32_t x,
                                      int32_t y, QVVOffscreen& image, int32_t sourceX, int32_t sourceY,
                                      int32_t width, int32_t height) {
  Begin2D(record, gc);
  const int32_t planes = image.GetPixelFormat() & 0x70;
  const bool grey = planes == 0x10;
  const bool colour = planes == 0x20;
  SRect destination;
  SRect source;
  if (image.GetChannelBytes() == 1 && (grey || colour) &&
      ClipBlit(gc, x, y, sourceX, sourceY, width, height, destination, source)) {
    const GLenum format = grey ? GL_RED : GL_BGRA;
    const int32_t texelBytes = grey ? 1 : 4;
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    ForEachPart(image, source, destination, [&](QVVOffscreenAccessor& reader, const SBlitPart& part) {
      QVOpenGLTexture texture;
      if (texture.Allocate(0, 0, part.source.GetWidth(), part.source.GetHeight(), GL_RGBA) == 0) return;
      glBindTexture(GL_TEXTURE_2D, texture.GetName());
      // Straight from the block's colour plane.
      glPixelStorei(GL_UNPACK_ROW_LENGTH, reader.GetPixelRowBytes() / texelBytes);
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, part.source.GetWidth(), part.source.GetHeight(), format,
                      GL_UNSIGNED_BYTE, reader.GetPixel());
      if (grey) {
        // The one sample lands in red; green and blue read it too, so the image shows grey.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_RED);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_RED);
      }
      SetNearestClamp();
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
      glEnable(GL_TEXTURE_2D);
      DrawQuad(part.destination, texture.GetTexCoords());
      glBindTexture(GL_TEXTURE_2D, 0);
      glDisable(GL_TEXTURE_2D);
    });
    glPopClientAttrib();
  }
  End2D(record);
}

}  // namespace Quivane
