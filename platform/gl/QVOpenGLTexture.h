#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "appcore/SRect.h"
#include "foundation/QVString.h"

namespace Quivane {

class QVFileStream;
class QVImportStream;
class QVVOffscreen;

// Texture coordinates of an image's edges.
struct STexCoords {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};

// One 2D texture object and the part of it that holds an image: a texture the driver
// refuses at the exact size is padded to powers of two, the image keeping the top-left
// corner. Every operation but construction and GetTexCoords needs the owning context (or
// one sharing its objects) current, and leaves texture 0 bound. Failures leave the
// texture empty and report no message.
class QVOpenGLTexture {
 public:
  // The image readers the image-file service installs; without one loading gives 0.
  using FileReader = std::function<std::shared_ptr<QVVOffscreen>(const QVString& path)>;
  using StreamReader = std::function<std::shared_ptr<QVVOffscreen>(QVImportStream& stream, QVFileStream& file,
                                                                   const QVString& name)>;
  static void SetImageReaders(FileReader fileReader, StreamReader streamReader);

  QVOpenGLTexture() = default;
  QVOpenGLTexture(const QVOpenGLTexture&) = delete;
  QVOpenGLTexture& operator=(const QVOpenGLTexture&) = delete;
  virtual ~QVOpenGLTexture();

  void Release();
  // An empty texture whose image is (x, y, x + width, y + height); the same rectangle and
  // format again keeps the texture and its contents.
  int32_t Allocate(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t format);
  int32_t BuildMipmaps(int32_t width, int32_t height, uint32_t components, uint32_t format, uint32_t type,
                       const void* pixels);
  // Rows of `rowLength` pixels of 8-bit components.
  int32_t SetPixels(int32_t width, int32_t height, int32_t rowLength, uint32_t pixelFormat,
                    const uint8_t* pixels, bool mipmap);
  // The offscreen's colour and alpha, its bottom row uploaded first.
  int32_t SetOffscreen(const std::shared_ptr<QVVOffscreen>& offscreen, bool mipmap);
  int32_t LoadFile(const QVString& path, bool mipmap);
  int32_t LoadStream(QVImportStream& stream, QVFileStream& file, const QVString& name, bool mipmap);

  // The texture must exist.
  STexCoords GetTexCoords() const;
  // Scales the texture matrix so that coordinates 0..1 address the image.
  void ScaleTextureMatrix(bool reset) const;

  uint32_t GetName() const { return m_name; }
  const SRect& GetImageRect() const { return m_imageRect; }
  const SRect& GetTextureRect() const { return m_textureRect; }
  bool IsMipmapped() const { return m_mipmapped != 0; }
  uint32_t GetFormat() const { return m_format; }
  const std::shared_ptr<QVVOffscreen>& GetSourceImage() const { return m_sourceImage; }

 private:
  // Defines level 0 at the exact size, else padded; the last definition's GL error.
  uint32_t DefineLevelZero(int32_t width, int32_t height, uint32_t format);
  void UploadEdges(int32_t rowLength, uint32_t pixelFormat, const uint8_t* pixels) const;

  uint32_t m_name = 0;
  SRect m_imageRect;
  SRect m_textureRect;
  int32_t m_width = 0;
  int32_t m_height = 0;
  int32_t m_mipmapped = 0;
  uint32_t m_format = 0;
  std::shared_ptr<QVVOffscreen> m_sourceImage;
};

}  // namespace Quivane
