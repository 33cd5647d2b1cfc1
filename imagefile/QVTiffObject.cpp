#include "imagefile/QVTiffObject.h"

#include <tiffio.h>

#include <cstdarg>
#include <string>

#include "foundation/QVData.h"
#include "foundation/QVFileHandle.h"
#include "foundation/QVFilePath.h"
#include "foundation/QVFileStream.h"
#include "foundation/QVFileSystem.h"

namespace Quivane {

namespace {

constexpr uint32_t kIccProfileTag = 34675;
// A colour map has 2^bits entries a channel; beyond 16 bits it cannot be held.
constexpr uint16_t kMaxPaletteBits = 16;

void IgnoreMessage(const char*, const char*, va_list) {}

template <typename T>
void ReadTag(tiff* handle, uint32_t tag, T& field) {
  T value{};
  if (TIFFGetField(handle, tag, &value) == 1) field = value;
}

}  // namespace

bool IsTiffFile(const QVString& path) {
  QVFileStream file(path, QVFileHandle::kOpenExisting, QVFileHandle::kAccessRead, 0);
  if (file.GetLength() < 2) return false;
  uint8_t mark[2] = {};
  file.Read(mark, 2);
  return (mark[0] == 'I' && mark[1] == 'I') || (mark[0] == 'M' && mark[1] == 'M');
}

QVTiffObject::~QVTiffObject() { Close(); }

bool QVTiffObject::Open(const QVString& path, bool forWriting) {
  if (!forWriting && !IsTiffFile(path)) return false;
  Close();
  std::string systemPath;
  if (!ToSystemPath(systemPath, path)) return false;
  TIFFSetWarningHandler(IgnoreMessage);
  TIFFSetErrorHandler(IgnoreMessage);
  TIFFSetWarningHandlerExt(nullptr);
  TIFFSetErrorHandlerExt(nullptr);
  m_handle = TIFFOpen(systemPath.c_str(), forWriting ? "w" : "rm");
  if (m_handle == nullptr) return false;
  if (forWriting) {
    WriteHeader();
    return true;
  }
  if (!ReadHeader()) {
    Close();
    return false;
  }
  return true;
}

void QVTiffObject::Close() {
  if (m_handle != nullptr) TIFFClose(m_handle);
  m_handle = nullptr;
}

void QVTiffObject::WriteHeader() {
  TIFFSetField(m_handle, TIFFTAG_BITSPERSAMPLE, BitsPerSample);
  TIFFSetField(m_handle, TIFFTAG_SAMPLESPERPIXEL, SamplesPerPixel);
  TIFFSetField(m_handle, TIFFTAG_PHOTOMETRIC, Photometric);
  TIFFSetField(m_handle, TIFFTAG_IMAGEWIDTH, Width);
  TIFFSetField(m_handle, TIFFTAG_IMAGELENGTH, Height);
  TIFFSetField(m_handle, TIFFTAG_PLANARCONFIG, PlanarConfig);
  TIFFSetField(m_handle, TIFFTAG_XRESOLUTION, static_cast<double>(XResolution));
  TIFFSetField(m_handle, TIFFTAG_YRESOLUTION, static_cast<double>(YResolution));
  TIFFSetField(m_handle, TIFFTAG_COMPRESSION, Compression);
  if (RowsPerStrip != 0) TIFFSetField(m_handle, TIFFTAG_ROWSPERSTRIP, RowsPerStrip);
}

bool QVTiffObject::ReadHeader() {
  ReadTag(m_handle, TIFFTAG_BITSPERSAMPLE, BitsPerSample);
  ReadTag(m_handle, TIFFTAG_SAMPLESPERPIXEL, SamplesPerPixel);
  ReadTag(m_handle, TIFFTAG_PHOTOMETRIC, Photometric);
  ReadTag(m_handle, TIFFTAG_IMAGEWIDTH, Width);
  ReadTag(m_handle, TIFFTAG_IMAGELENGTH, Height);
  ReadTag(m_handle, TIFFTAG_XRESOLUTION, XResolution);
  ReadTag(m_handle, TIFFTAG_YRESOLUTION, YResolution);
  ReadTag(m_handle, TIFFTAG_ROWSPERSTRIP, RowsPerStrip);
  ReadTag(m_handle, TIFFTAG_COMPRESSION, Compression);
  ReadTag(m_handle, TIFFTAG_PLANARCONFIG, PlanarConfig);
  ReadTag(m_handle, TIFFTAG_SAMPLEFORMAT, SampleFormat);
  if (!ReadColorMap()) return false;
  StripSize = static_cast<int32_t>(TIFFStripSize(m_handle));
  StripCount = TIFFNumberOfStrips(m_handle);
  return true;
}

bool QVTiffObject::ReadColorMap() {
  TIFFGetFieldDefaulted(m_handle, TIFFTAG_BITSPERSAMPLE, &BitsPerSample);
  if (Photometric != PHOTOMETRIC_PALETTE) return true;
  if (BitsPerSample > kMaxPaletteBits) return false;
  uint16_t* red = nullptr;
  uint16_t* green = nullptr;
  uint16_t* blue = nullptr;
  if (TIFFGetField(m_handle, TIFFTAG_COLORMAP, &red, &green, &blue) != 1) return true;
  const size_t entries = size_t{1} << BitsPerSample;
  RedMap.assign(red, red + entries);
  GreenMap.assign(green, green + entries);
  BlueMap.assign(blue, blue + entries);
  return true;
}

int32_t QVTiffObject::GetScanlineSize() const { return static_cast<int32_t>(TIFFScanlineSize(m_handle)); }

bool QVTiffObject::ReadScanline(void* buffer, uint32_t row, uint16_t sample) {
  return TIFFReadScanline(m_handle, buffer, row, sample) > 0;
}

bool QVTiffObject::ReadStrip(void* buffer, uint32_t strip, int32_t size) {
  return TIFFReadEncodedStrip(m_handle, strip, buffer, size) != -1;
}

bool QVTiffObject::WriteStrip(const void* buffer, uint32_t strip, int32_t size) {
  return TIFFWriteEncodedStrip(m_handle, strip, const_cast<void*>(buffer), size) != -1;
}

bool QVTiffObject::GetColorMapEntry8(uint32_t index, uint8_t& red, uint8_t& green, uint8_t& blue) const {
  uint16_t red16 = 0;
  uint16_t green16 = 0;
  uint16_t blue16 = 0;
  if (!GetColorMapEntry16(index, red16, green16, blue16)) return false;
  red = static_cast<uint8_t>(red16 >> 8);
  green = static_cast<uint8_t>(green16 >> 8);
  blue = static_cast<uint8_t>(blue16 >> 8);
  return true;
}

bool QVTiffObject::GetColorMapEntry16(uint32_t index, uint16_t& red, uint16_t& green, uint16_t& blue) const {
  if (index >= RedMap.size()) return false;
  red = RedMap[index];
  green = GreenMap[index];
  blue = BlueMap[index];
  return true;
}

bool QVTiffObject::SaveICCProfile(const QVString& path) {
  uint32_t length = 0;
  void* bytes = nullptr;
  if (m_handle == nullptr || TIFFGetField(m_handle, kIccProfileTag, &length, &bytes) != 1 ||
      bytes == nullptr) {
    return false;
  }
  QVFileStream file(path, QVFileHandle::kOpenAlways, QVFileHandle::kAccessWrite, 0);
  file.SetLength(0);
  file.Write(bytes, static_cast<int32_t>(length));
  return true;
}

void QVTiffObject::LoadICCProfile(const QVString& path) {
  if (m_handle == nullptr || !FilePathExists(path)) return;
  QVFileStream file(path, QVFileHandle::kOpenExisting, QVFileHandle::kAccessSharedRead, 0);
  QVData bytes;
  const auto length = static_cast<int32_t>(file.GetLength());
  file.Read(bytes.SetSize(length), length);
  TIFFSetField(m_handle, kIccProfileTag, static_cast<uint32_t>(length), bytes.GetBuffer());
}

}  // namespace Quivane
