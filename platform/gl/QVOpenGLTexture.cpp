#include "platform/gl/QVOpenGLTexture.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "platform/gl/QVOpenGLCall.h"
#include "raster/QVVOffscreen.h"
#include "raster/bitmap/BitmapOffscreenCopy.h"
#include "raster/bitmap/QVBitmap.h"

namespace Quivane {

namespace GL = QVOpenGLCall;

namespace {

QVOpenGLTexture::FileReader& InstalledFileReader() {
  static QVOpenGLTexture::FileReader reader;
  return reader;
}

QVOpenGLTexture::StreamReader& InstalledStreamReader() {
  static QVOpenGLTexture::StreamReader reader;
  return reader;
}

// The smallest power of two from 2 up that holds `size`.
int32_t PaddedSize(int32_t size) {
  int32_t padded = 2;
  while (padded < size) padded *= 2;
  return padded;
}

void SetUnpack(int32_t rowLength, int32_t skipPixels, int32_t skipRows) {
  GL::glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  GL::glPixelStorei(GL_UNPACK_SKIP_ROWS, skipRows);
  GL::glPixelStorei(GL_UNPACK_SKIP_PIXELS, skipPixels);
  GL::glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
  GL::glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
}

// A copy of the whole offscreen as 8-bit BGRA with its rows in reverse order; empty when
// the offscreen is not of that format.
QVBitmap::Pointer MakeFlippedBitmap(QVVOffscreen& offscreen) {
  auto bitmap = QVBitmap::CreateShared();
  const auto width = static_cast<int32_t>(offscreen.GetWidth());
  const auto height = static_cast<int32_t>(offscreen.GetHeight());
  if (!bitmap->InitRGBA32(width, height) ||
      !CopyOffscreenToBitmap(*bitmap, 0, 0, width, height, offscreen, 0, 0)) {
    return nullptr;
  }
  const size_t rowBytes = size_t(width) * 4;
  for (int32_t i = 0; i < height / 2; ++i) {
    std::swap_ranges(bitmap->GetPixelAddress(0, i), bitmap->GetPixelAddress(0, i) + rowBytes,
                     bitmap->GetPixelAddress(0, height - 1 - i));
  }
  return bitmap;
}

}  // namespace

void QVOpenGLTexture::SetImageReaders(FileReader fileReader, StreamReader streamReader) {
  InstalledFileReader() = std::move(fileReader);
  InstalledStreamReader() = std::move(streamReader);
}

QVOpenGLTexture::~QVOpenGLTexture() { Release(); }

void QVOpenGLTexture::Release() {
  if (m_name != 0) GL::glDeleteTextures(1, &m_name);
  m_name = 0;
  m_imageRect = SRect{};
  m_textureRect = SRect{};
  m_width = 0;
  m_height = 0;
  m_mipmapped = 0;
  m_format = 0;
}

uint32_t QVOpenGLTexture::DefineLevelZero(int32_t width, int32_t height, uint32_t format) {
  const uint32_t type = format == GL_DEPTH_COMPONENT ? GL_UNSIGNED_INT : GL_UNSIGNED_BYTE;
  // No pixels come with the definition; naming the blue-first order that offscreens upload
  // in lets the driver store them without reordering every later upload.
  const uint32_t pixelFormat = format == GL_RGBA ? GL_BGRA : format;
  GL::glGetError();
  GL::glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, pixelFormat, type,
                   nullptr);
  uint32_t error = GL::glGetError();
  if (error != GL_NO_ERROR) {
    const int32_t paddedWidth = PaddedSize(width);
    const int32_t paddedHeight = PaddedSize(height);
    m_textureRect.right = m_textureRect.left + paddedWidth;
    m_textureRect.bottom = m_textureRect.top + paddedHeight;
    GL::glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), paddedWidth, paddedHeight, 0, pixelFormat,
                     type, nullptr);
    error = GL::glGetError();
  }
  return error;
}

int32_t QVOpenGLTexture::Allocate(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t format) {
  if (m_name != 0 && m_imageRect.left == x && m_imageRect.top == y && m_imageRect.GetWidth() == width &&
      m_imageRect.GetHeight() == height && m_format == format) {
    return 1;
  }
  Release();
  GLint maxSize = 0;
  GL::glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  if (width > maxSize || height > maxSize) return 0;
  m_width = width;
  m_height = height;
  GL::glGenTextures(1, &m_name);
  GL::glBindTexture(GL_TEXTURE_2D, m_name);
  m_textureRect = SRect{x, y, x + width, y + height};
  const uint32_t error = DefineLevelZero(width, height, format);
  GL::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  GL::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  GL::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
  GL::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
  GL::glBindTexture(GL_TEXTURE_2D, 0);
  if (error != GL_NO_ERROR) {
    Release();
    return 0;
  }
  m_imageRect = SRect{x, y, x + width, y + height};
  m_format = format;
  return 1;
}

int32_t QVOpenGLTexture::BuildMipmaps(int32_t width, int32_t height, uint32_t components, uint32_t format,
                                      uint32_t type, const void* pixels) {
  Release();
  if (pixels == nullptr) return 0;
  GL::glGetError();
  GL::glGenTextures(1, &m_name);
  GL::glBindTexture(GL_TEXTURE_2D, m_name);
  GL::glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  SetUnpack(width, 0, 0);
  const GLint built = GL::gluBuild2DMipmaps(GL_TEXTURE_2D, static_cast<GLint>(components), width, height,
                                            format, type, pixels);
  GL::glPopClientAttrib();
  if (built == 0) {
    GL::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    GL::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    GL::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    GL::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    m_imageRect = SRect{0, 0, width, height};
    m_textureRect = m_imageRect;
    m_width = width;
    m_height = height;
    m_format = components;
    m_mipmapped = 1;
  }
  GL::glBindTexture(GL_TEXTURE_2D, 0);
  if (built != 0 || GL::glGetError() != GL_NO_ERROR) Release();
  return m_name != 0 ? 1 : 0;
}

// Repeats the image's last column and row (and corner) into the first padding texels, so
// that linear filtering at the image's edge reads image colours.
void QVOpenGLTexture::UploadEdges(int32_t rowLength, uint32_t pixelFormat, const uint8_t* pixels) const {
  const int32_t w = m_imageRect.GetWidth();
  const int32_t h = m_imageRect.GetHeight();
  if (w < m_textureRect.GetWidth()) {
    if (h < m_textureRect.GetHeight()) {
      SetUnpack(rowLength, w - 1, h - 1);
      GL::glTexSubImage2D(GL_TEXTURE_2D, 0, w, h, 1, 1, pixelFormat, GL_UNSIGNED_BYTE, pixels);
    }
    SetUnpack(rowLength, w - 1, 0);
    GL::glTexSubImage2D(GL_TEXTURE_2D, 0, w, 0, 1, h, pixelFormat, GL_UNSIGNED_BYTE, pixels);
  }
  if (h < m_textureRect.GetHeight()) {
    SetUnpack(rowLength, 0, h - 1);
    GL::glTexSubImage2D(GL_TEXTURE_2D, 0, 0, h, w, 1, pixelFormat, GL_UNSIGNED_BYTE, pixels);
  }
}

int32_t QVOpenGLTexture::SetPixels(int32_t width, int32_t height, int32_t rowLength, uint32_t pixelFormat,
                                   const uint8_t* pixels, bool mipmap) {
  Release();
  if (mipmap) return BuildMipmaps(width, height, GL_RGBA, pixelFormat, GL_UNSIGNED_BYTE, pixels);
  if (Allocate(0, 0, width, height, GL_RGBA) == 0) return 0;
  GL::glGetError();
  GL::glBindTexture(GL_TEXTURE_2D, m_name);
  GL::glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  SetUnpack(rowLength, 0, 0);
  GL::glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, m_imageRect.GetWidth(), m_imageRect.GetHeight(), pixelFormat,
                      GL_UNSIGNED_BYTE, pixels);
  UploadEdges(rowLength, pixelFormat, pixels);
  GL::glPopClientAttrib();
  GL::glBindTexture(GL_TEXTURE_2D, 0);
  GL::glFinish();
  if (GL::glGetError() != GL_NO_ERROR) {
    Release();
    return 0;
  }
  return 1;
}

int32_t QVOpenGLTexture::SetOffscreen(const std::shared_ptr<QVVOffscreen>& offscreen, bool mipmap) {
  Release();
  if (!offscreen) return 0;
  m_sourceImage = offscreen;
  const QVBitmap::Pointer bitmap = MakeFlippedBitmap(*offscreen);
  if (!bitmap || bitmap->GetPixels() == nullptr) return 0;
  return SetPixels(bitmap->GetWidth(), bitmap->GetHeight(), bitmap->GetWidth(), GL_BGRA,
                   bitmap->GetPixelAddress(0, 0), mipmap);
}

int32_t QVOpenGLTexture::LoadFile(const QVString& path, bool mipmap) {
  const FileReader& reader = InstalledFileReader();
  return SetOffscreen(reader ? reader(path) : nullptr, mipmap);
}

int32_t QVOpenGLTexture::LoadStream(QVImportStream& stream, QVFileStream& file, const QVString& name,
                                    bool mipmap) {
  const StreamReader& reader = InstalledStreamReader();
  return SetOffscreen(reader ? reader(stream, file, name) : nullptr, mipmap);
}

STexCoords QVOpenGLTexture::GetTexCoords() const {
  assert(m_name != 0);
  const double width = m_textureRect.GetWidth();
  const double height = m_textureRect.GetHeight();
  return STexCoords{
      (m_imageRect.left - m_textureRect.left) / width, (m_imageRect.top - m_textureRect.top) / height,
      (m_imageRect.right - m_textureRect.left) / width, (m_imageRect.bottom - m_textureRect.top) / height};
}

void QVOpenGLTexture::ScaleTextureMatrix(bool reset) const {
  if (m_name == 0) return;
  GLint mode = 0;
  GL::glGetIntegerv(GL_MATRIX_MODE, &mode);
  GL::glMatrixMode(GL_TEXTURE);
  if (reset) GL::glLoadIdentity();
  GL::glScalef(static_cast<float>(m_imageRect.GetWidth()) / static_cast<float>(m_textureRect.GetWidth()),
               static_cast<float>(m_imageRect.GetHeight()) / static_cast<float>(m_textureRect.GetHeight()),
               1.0f);
  GL::glMatrixMode(static_cast<GLenum>(mode));
}

}  // namespace Quivane
