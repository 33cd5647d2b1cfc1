#pragma once

#include <cstdint>
#include <vector>

#include "foundation/QVString.h"

struct tiff;

namespace Quivane {

// True when the file starts with a TIFF byte-order mark ("II" or "MM"); nothing further is
// examined. A missing file raises the file stream's exception.
bool IsTiffFile(const QVString& path);

// One open libtiff handle with the header values of its image. Fill the fields before
// opening for writing; opening for reading fills them (and the colour map of a palette
// image). libtiff's warnings and errors are swallowed: failures show as false results.
class QVTiffObject {
 public:
  QVTiffObject() = default;
  QVTiffObject(const QVTiffObject&) = delete;
  QVTiffObject& operator=(const QVTiffObject&) = delete;
  virtual ~QVTiffObject();

  // For reading the file must pass IsTiffFile. A failed open leaves the object closed.
  bool Open(const QVString& path, bool forWriting);
  void Close();
  bool IsOpen() const { return m_handle != nullptr; }

  // Tags 258, 277, 262, 256, 257, 284, 282, 283, 259, and 278 unless RowsPerStrip is 0.
  void WriteHeader();
  // False for a palette image whose colour map cannot be held (more than 16 bits a sample).
  bool ReadHeader();
  bool ReadColorMap();

  int32_t GetScanlineSize() const;
  bool ReadScanline(void* buffer, uint32_t row, uint16_t sample);
  bool ReadStrip(void* buffer, uint32_t strip, int32_t size);
  bool WriteStrip(const void* buffer, uint32_t strip, int32_t size);
  // The colour map at `index`: high bytes, or the whole 16-bit values. False outside it.
  bool GetColorMapEntry8(uint32_t index, uint8_t& red, uint8_t& green, uint8_t& blue) const;
  bool GetColorMapEntry16(uint32_t index, uint16_t& red, uint16_t& green, uint16_t& blue) const;
  // Writes the embedded ICC profile to a new file at `path`; false, creating nothing, when
  // the image has none. File errors raise QVFileException.
  bool SaveICCProfile(const QVString& path);
  // Embeds the bytes of the file at `path` as the ICC profile; nothing when it is missing.
  void LoadICCProfile(const QVString& path);

  uint16_t BitsPerSample = 0;
  uint16_t SamplesPerPixel = 0;
  uint16_t Photometric = 0;
  uint16_t PlanarConfig = 0;
  uint32_t Width = 0;
  uint32_t Height = 0;
  uint32_t RowsPerStrip = 0;
  float XResolution = 0;
  float YResolution = 0;
  int32_t StripSize = 0;
  uint32_t StripCount = 0;
  uint16_t Compression = 0;
  uint16_t SampleFormat = 0;
  std::vector<uint16_t> RedMap;
  std::vector<uint16_t> GreenMap;
  std::vector<uint16_t> BlueMap;

 private:
  tiff* m_handle = nullptr;
};

}  // namespace Quivane
