#include "imagefile/QVPng.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "foundation/QVExportStream.h"
#include "foundation/QVImportStream.h"
#include "foundation/QVString.h"
#include "imagefile/PngFrame.h"
#include "imagefile/QVPngParameter.h"
#include "raster/QVVBlockGetter.h"
#include "raster/QVVOffscreenAccessor.h"

namespace Quivane {

namespace {

constexpr int32_t kBlockSide = 256;
// Rows of a band shrink below a block's height only for very wide images, so that the
// band buffer stays near this size.
constexpr size_t kBandBudget = size_t{64} << 20;
const char kSoftwareText[] = "Brantide Vellum Tool";

// The bytes a read may take: from the stream's position up to start + length.
struct SReadSource {
  QVImportStream* stream;
  int64_t end;
};

// Library callbacks. A failure leaves the try block first, so that the long jump of
// QVPngFail crosses no live C++ object.
void ReadFromStream(png_structp png, png_bytep data, png_size_t count) {
  auto* source = static_cast<SReadSource*>(png_get_io_ptr(png));
  bool done = false;
  try {
    const int64_t position = source->stream->GetPosition();
    if (count <= static_cast<png_size_t>(std::numeric_limits<int32_t>::max()) &&
        position + static_cast<int64_t>(count) <= source->end) {
      source->stream->ReadBytes(data, static_cast<int32_t>(count));
      done = true;
    }
  } catch (...) {
  }
  if (!done) QVPngFail(png);
}

void WriteToStream(png_structp png, png_bytep data, png_size_t count) {
  auto* stream = static_cast<QVExportStream*>(png_get_io_ptr(png));
  bool done = false;
  try {
    if (count <= static_cast<png_size_t>(std::numeric_limits<int32_t>::max())) {
      stream->WriteBytes(data, static_cast<int32_t>(count));
      done = true;
    }
  } catch (...) {
  }
  if (!done) QVPngFail(png);
}

void FlushNothing(png_structp) {}

class ReadStructs {
 public:
  ReadStructs() {
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QVPngSilentError, QVPngSilentWarning);
    if (png == nullptr) return;
    info = png_create_info_struct(png);
    endInfo = png_create_info_struct(png);
  }
  ~ReadStructs() { png_destroy_read_struct(&png, &info, &endInfo); }
  ReadStructs(const ReadStructs&) = delete;
  ReadStructs& operator=(const ReadStructs&) = delete;
  bool IsReady() const { return png != nullptr && info != nullptr && endInfo != nullptr; }

  png_structp png = nullptr;
  png_infop info = nullptr;
  png_infop endInfo = nullptr;
};

class WriteStructs {
 public:
  WriteStructs() {
    png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QVPngSilentError, QVPngSilentWarning);
    if (png != nullptr) info = png_create_info_struct(png);
  }
  ~WriteStructs() { png_destroy_write_struct(&png, &info); }
  WriteStructs(const WriteStructs&) = delete;
  WriteStructs& operator=(const WriteStructs&) = delete;
  bool IsReady() const { return png != nullptr && info != nullptr; }

  png_structp png = nullptr;
  png_infop info = nullptr;
};

// Checks the signature at the parameter's start and leaves the stream just after it.
bool HasSignature(QVImageFileParameter& parameter) {
  QVImportStream* stream = parameter.GetImportStream();
  if (stream == nullptr || parameter.GetLength() < 8 || parameter.GetStart() < 0) return false;
  if (stream->GetLength() < int64_t{parameter.GetStart()} + 8) return false;
  stream->SetPosition(parameter.GetStart());
  png_byte signature[8];
  stream->ReadBytes(signature, 8);
  return png_sig_cmp(signature, 0, 8) == 0;
}

// Reads the chunks before the image data, the signature already taken.
bool StartReading(ReadStructs& structs, QVImageFileParameter& parameter, SReadSource& source) {
  if (!structs.IsReady()) return false;
  source = {parameter.GetImportStream(), int64_t{parameter.GetStart()} + parameter.GetLength()};
  png_set_read_fn(structs.png, &source, ReadFromStream);
  png_set_sig_bytes(structs.png, 8);
  return QVPngReadInfo(structs.png, structs.info) != 0;
}

int32_t KindOfColorType(int colorType) {
  switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
      return QVImageFile::kGray;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return QVImageFile::kGrayAlpha;
    case PNG_COLOR_TYPE_RGB:
    case PNG_COLOR_TYPE_PALETTE:
      return QVImageFile::kRGB;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      return QVImageFile::kRGBAlpha;
    default:
      return 0;
  }
}

// Rows per band: a block's height unless the rows are so wide that a smaller power of two
// keeps the band near the budget. Powers of two keep every band inside one block row.
int32_t BandRows(size_t rowBytes, uint32_t height) {
  int32_t rows = kBlockSide;
  while (rows > 1 && static_cast<size_t>(rows) * rowBytes > kBandBudget) rows /= 2;
  return static_cast<int32_t>(std::min<uint32_t>(static_cast<uint32_t>(rows), height));
}

struct SBand {
  std::unique_ptr<png_byte[]> bytes;
  std::vector<png_bytep> rows;
  size_t rowBytes = 0;

  SBand(size_t rowCount, size_t bytesPerRow)
      : bytes(new png_byte[rowCount * bytesPerRow]), rowBytes(bytesPerRow) {
    rows.resize(rowCount);
    for (size_t i = 0; i < rowCount; ++i) rows[i] = bytes.get() + i * bytesPerRow;
  }
};

template <class T>
T Full() {
  return std::numeric_limits<T>::max();
}

// One row of `channels` samples per pixel into a block row: gray or blue, green, red from
// R, G, B (the fourth image sample is left as it is), alpha from the last sample or full.
// Gives the OR of the alpha values.
template <class T, int channels>
T CopyRow(const T* __restrict in, T* __restrict pixel, T* __restrict alpha, int32_t count) {
  constexpr bool hasAlpha = channels == 2 || channels == 4;
  T seen = 0;
  for (int32_t i = 0; i < count; ++i, in += channels) {
    if constexpr (channels <= 2) {
      pixel[i] = in[0];
    } else {
      pixel[4 * i] = in[2];
      pixel[4 * i + 1] = in[1];
      pixel[4 * i + 2] = in[0];
    }
    alpha[i] = hasAlpha ? in[channels - 1] : Full<T>();
    if constexpr (hasAlpha) seen |= in[channels - 1];
  }
  return seen;
}

// The common case, 8-bit RGBA, as whole 32-bit pixels so that it vectorises.
template <>
uint8_t CopyRow<uint8_t, 4>(const uint8_t* __restrict in, uint8_t* __restrict pixel,
                            uint8_t* __restrict alpha, int32_t count) {
  uint32_t seen = 0;
  for (int32_t i = 0; i < count; ++i) {
    uint32_t rgba;
    uint32_t old;
    std::memcpy(&rgba, in + 4 * i, 4);
    std::memcpy(&old, pixel + 4 * i, 4);
    const uint32_t bgrx =
        (old & 0xFF000000u) | ((rgba >> 16) & 0xFFu) | (rgba & 0xFF00u) | ((rgba & 0xFFu) << 16);
    std::memcpy(pixel + 4 * i, &bgrx, 4);
    alpha[i] = static_cast<uint8_t>(rgba >> 24);
    seen |= rgba >> 24;
  }
  return static_cast<uint8_t>(seen);
}

// Copies band rows into a block part. Gives whether an alpha is non-zero (always true for
// rows without alpha).
template <class T, int channels>
bool CopyRowsToPart(const png_bytep* rows, int32_t bandTop, QVVOffscreenAccessor& accessor,
                    const SRect& part) {
  T seen = 0;
  for (int32_t y = part.top; y < part.bottom; ++y) {
    const T* in = reinterpret_cast<const T*>(rows[y - bandTop]) + static_cast<size_t>(part.left) * channels;
    auto* alpha = reinterpret_cast<T*>(accessor.GetAlpha() +
                                       static_cast<size_t>(y - part.top) * accessor.GetAlphaRowBytes());
    auto* pixel = reinterpret_cast<T*>(accessor.GetPixel() +
                                       static_cast<size_t>(y - part.top) * accessor.GetPixelRowBytes());
    seen |= CopyRow<T, channels>(in, pixel, alpha, part.GetWidth());
  }
  return channels % 2 != 0 || seen != 0;
}

using CopyToPart = bool (*)(const png_bytep*, int32_t, QVVOffscreenAccessor&, const SRect&);

CopyToPart ChooseCopy(int32_t channelBytes, int channels) {
  static const CopyToPart copies[2][4] = {{CopyRowsToPart<uint8_t, 1>, CopyRowsToPart<uint8_t, 2>,
                                           CopyRowsToPart<uint8_t, 3>, CopyRowsToPart<uint8_t, 4>},
                                          {CopyRowsToPart<uint16_t, 1>, CopyRowsToPart<uint16_t, 2>,
                                           CopyRowsToPart<uint16_t, 3>, CopyRowsToPart<uint16_t, 4>}};
  return copies[channelBytes - 1][channels - 1];
}

// Fills band rows of `channels` samples from a block part: gray or R, G, B, then alpha for
// the kinds with alpha. Kinds without alpha are composited onto white; a pixel with alpha
// 0 is written white with alpha 0. A part without pixels (null addresses) is white, with
// alpha 0 where the kind has alpha.
template <class T, int channels>
void CopyPartToRows(const png_bytep* rows, int32_t bandTop, const QVVOffscreenAccessor* accessor,
                    const SRect& part) {
  const bool hasAlpha = channels == 2 || channels == 4;
  const uint32_t full = Full<T>();
  for (int32_t y = part.top; y < part.bottom; ++y) {
    T* out = reinterpret_cast<T*>(rows[y - bandTop]) + static_cast<size_t>(part.left) * channels;
    const int32_t count = part.GetWidth();
    if (accessor == nullptr) {
      for (int32_t i = 0; i < count * channels; ++i) out[i] = static_cast<T>(full);
      if (hasAlpha)
        for (int32_t i = 0; i < count; ++i) out[i * channels + channels - 1] = 0;
      continue;
    }
    const auto* alpha = reinterpret_cast<const T*>(accessor->GetAlpha() + static_cast<size_t>(y - part.top) *
                                                                              accessor->GetAlphaRowBytes());
    const auto* pixel = reinterpret_cast<const T*>(accessor->GetPixel() + static_cast<size_t>(y - part.top) *
                                                                              accessor->GetPixelRowBytes());
    constexpr int step = channels <= 2 ? 1 : 4;
    for (int32_t i = 0; i < count; ++i, out += channels, pixel += step) {
      const uint32_t a = alpha[i];
      const int colours = hasAlpha ? channels - 1 : channels;
      for (int k = 0; k < colours; ++k) {
        // Gray is sample 0; colour is stored blue, green, red.
        const uint32_t c = colours == 1 ? pixel[0] : pixel[2 - k];
        uint32_t value;
        if (hasAlpha)
          value = a == 0 ? full : c;
        else
          value = static_cast<uint32_t>(uint64_t{c} * a / full + full - a);
        out[k] = static_cast<T>(value);
      }
      if (hasAlpha) out[channels - 1] = static_cast<T>(a);
    }
  }
}

using CopyFromPart = void (*)(const png_bytep*, int32_t, const QVVOffscreenAccessor*, const SRect&);

CopyFromPart ChooseWriteCopy(int32_t channelBytes, int channels) {
  static const CopyFromPart copies[2][4] = {{CopyPartToRows<uint8_t, 1>, CopyPartToRows<uint8_t, 2>,
                                             CopyPartToRows<uint8_t, 3>, CopyPartToRows<uint8_t, 4>},
                                            {CopyPartToRows<uint16_t, 1>, CopyPartToRows<uint16_t, 2>,
                                             CopyPartToRows<uint16_t, 3>, CopyPartToRows<uint16_t, 4>}};
  return copies[channelBytes - 1][channels - 1];
}

// The offscreen a read fills must match the file.
bool MatchesFile(const QVVOffscreen* image, png_uint_32 width, png_uint_32 height, int colorType) {
  if (image == nullptr || image->GetWidth() != width || image->GetHeight() != height || image->IsBitPacked())
    return false;
  const int32_t c = image->GetChannelBytes();
  if (c != 1 && c != 2) return false;
  const bool gray = (colorType & PNG_COLOR_MASK_COLOR) == 0;
  return image->GetPixelFormat() == (gray ? QVVOffscreen::kGrayAlpha : QVVOffscreen::kFourChannel);
}

// Copies a band into the blocks it meets. Blocks whose last rows it holds are finished:
// one whose alpha stayed 0 throughout is queued for release, and progress steps. False
// when the progress asks to stop.
class BandCopier {
 public:
  BandCopier(QVImageFileParameter& parameter, QVVOffscreenAccessor& accessor, CopyToPart copy, bool hasAlpha)
      : m_parameter(parameter),
        m_accessor(accessor),
        m_copy(copy),
        m_hasAlpha(hasAlpha),
        m_seen(static_cast<size_t>(accessor.GetOffscreen()->GetHorizontalBlockCount()), 0) {}

  bool Copy(const png_bytep* band, int32_t top, int32_t rows) {
    QVVOffscreen* image = m_accessor.GetOffscreen();
    const SRect area{0, top, static_cast<int32_t>(image->GetWidth()), top + rows};
    const bool finishes =
        (top + rows) % kBlockSide == 0 || top + rows == static_cast<int32_t>(image->GetHeight());
    QVVBlockGetter parts(image, area);
    SRect part;
    for (size_t column = 0; parts.Next(part) != 0; ++column) {
      if (m_accessor.MoveTo(part.left, part.top) == 0) return false;
      m_seen[column] |= m_copy(band, top, m_accessor, part) ? 1 : 0;
      if (!finishes) continue;
      if (m_hasAlpha && m_seen[column] == 0) m_accessor.QueueBlockRelease(m_accessor.GetCurrentBlockIndex());
      m_seen[column] = 0;
      if (!m_parameter.StepProgress()) {
        m_stopped = true;
        return false;
      }
    }
    return true;
  }
  bool IsStopped() const { return m_stopped; }

 private:
  QVImageFileParameter& m_parameter;
  QVVOffscreenAccessor& m_accessor;
  CopyToPart m_copy;
  bool m_hasAlpha;
  std::vector<uint8_t> m_seen;
  bool m_stopped = false;
};

bool ReadPixels(ReadStructs& structs, QVImageFileParameter& parameter) {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bitDepth = 0;
  int colorType = 0;
  png_get_IHDR(structs.png, structs.info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
  QVVOffscreen* image = parameter.GetOffscreen();
  if (!MatchesFile(image, width, height, colorType)) return false;
  const int32_t channelBytes = image->GetChannelBytes();
  if (channelBytes == 2 && bitDepth != 16) return false;
  int passes = 1;
  if (QVPngStartRead(structs.png, structs.info, channelBytes == 1 ? 1 : 0, &passes) == 0) return false;
  const int channels = png_get_channels(structs.png, structs.info);
  const size_t rowBytes = png_get_rowbytes(structs.png, structs.info);
  if (channels < 1 || channels > 4 || rowBytes != size_t{width} * channels * channelBytes) return false;

  QVVOffscreenAccessor accessor(image);
  if (accessor.BeginAll(1) == 0) return false;
  BandCopier copier(parameter, accessor, ChooseCopy(channelBytes, channels), channels % 2 == 0);
  const auto rows = static_cast<int32_t>(height);
  if (passes > 1) {
    // Every pass touches rows all over the image, so an interlaced file is read whole.
    SBand whole(height, rowBytes);
    for (int pass = 0; pass < passes; ++pass)
      if (QVPngReadRows(structs.png, whole.rows.data(), height) == 0) return false;
    for (int32_t top = 0; top < rows; top += kBlockSide) {
      const int32_t count = std::min(kBlockSide, rows - top);
      if (!copier.Copy(whole.rows.data() + top, top, count)) return copier.IsStopped();
    }
  } else {
    const int32_t bandRows = BandRows(rowBytes, height);
    SBand band(static_cast<size_t>(bandRows), rowBytes);
    for (int32_t top = 0; top < rows; top += bandRows) {
      const int32_t count = std::min(bandRows, rows - top);
      if (QVPngReadRows(structs.png, band.rows.data(), static_cast<png_uint_32>(count)) == 0) return false;
      if (!copier.Copy(band.rows.data(), top, count)) return copier.IsStopped();
    }
  }
  accessor.End();
  return QVPngReadEnd(structs.png, structs.endInfo) != 0;
}

struct SWriteForm {
  int colorType;
  int channels;
};

bool WriteFormOfKind(int32_t kind, SWriteForm& form) {
  switch (kind) {
    case QVImageFile::kGray:
      form = {PNG_COLOR_TYPE_GRAY, 1};
      return true;
    case QVImageFile::kGrayAlpha:
      form = {PNG_COLOR_TYPE_GRAY_ALPHA, 2};
      return true;
    case QVImageFile::kRGB:
      form = {PNG_COLOR_TYPE_RGB, 3};
      return true;
    case QVImageFile::kRGBAlpha:
      form = {PNG_COLOR_TYPE_RGB_ALPHA, 4};
      return true;
    default:
      return false;
  }
}

int RowFilter(const QVImageFileParameter& parameter) {
  const auto* png = dynamic_cast<const QVPngParameter*>(&parameter);
  return png != nullptr ? png->GetFilterFlag() : PNG_FILTER_SUB;
}

png_uint_32 PixelsPerMetre(double resolution) {
  const double value = resolution * 0.03937007874015748 * 1000;
  if (!(value >= 0)) return 0;
  if (value >= 2147483647.0) return 2147483647u;
  return static_cast<png_uint_32>(value);
}

bool WritePixels(WriteStructs& structs, QVImageFileParameter& parameter, const SWriteForm& form) {
  QVVOffscreen* image = parameter.GetOffscreen();
  const int32_t channelBytes = parameter.GetChannelBytes();
  const auto width = image->GetWidth();
  const auto height = image->GetHeight();
  const size_t rowBytes = size_t{width} * form.channels * channelBytes;
  const int32_t bandRows = BandRows(rowBytes, height);
  SBand band(static_cast<size_t>(bandRows), rowBytes);
  const CopyFromPart copy = ChooseWriteCopy(channelBytes, form.channels);

  QVVOffscreenAccessor accessor(image);
  if (accessor.BeginAll(0) == 0) return false;
  bool stopped = false;
  const auto rows = static_cast<int32_t>(height);
  for (int32_t top = 0; top < rows; top += bandRows) {
    const int32_t count = std::min(bandRows, rows - top);
    if (stopped) {
      // Rows after a stop request are written as zero bytes.
      std::memset(band.bytes.get(), 0, static_cast<size_t>(count) * rowBytes);
    } else {
      const bool finishes = (top + count) % kBlockSide == 0 || top + count == rows;
      QVVBlockGetter parts(image, SRect{0, top, static_cast<int32_t>(width), top + count});
      SRect part;
      while (parts.Next(part) != 0) {
        if (stopped) {
          for (int32_t y = part.top; y < part.bottom; ++y)
            std::memset(band.rows[y - top] + static_cast<size_t>(part.left) * form.channels * channelBytes, 0,
                        static_cast<size_t>(part.GetWidth()) * form.channels * channelBytes);
          continue;
        }
        const bool hasPixels = accessor.MoveTo(part.left, part.top) != 0 && accessor.GetAlpha() != nullptr &&
                               accessor.GetPixel() != nullptr;
        copy(band.rows.data(), top, hasPixels ? &accessor : nullptr, part);
        if (finishes && !parameter.StepProgress()) stopped = true;
      }
    }
    if (QVPngWriteRows(structs.png, band.rows.data(), static_cast<png_uint_32>(count)) == 0) return false;
  }
  accessor.End();
  return QVPngWriteEnd(structs.png, structs.info) != 0;
}

}  // namespace

bool QVPng::IsPngExtension(const QVString& extension) {
  return QVString::IsEqual(extension, QVString("png"), QVString::kIgnoreCase);
}

bool QVPng::IsSupportedPixelKind(int32_t kind) const {
  return kind == kGray || kind == kGrayAlpha || kind == kRGB || kind == kRGBAlpha;
}

bool QVPng::IsSupportedChannelBytes(int32_t bytes) const { return bytes == 1 || bytes == 2; }

std::unique_ptr<QVImageFileParameter> QVPng::CreateParameter() const {
  return std::make_unique<QVPngParameter>();
}

int32_t QVPng::GetProgressSteps(const QVImageFileParameter* parameter) const {
  if (parameter == nullptr) return 0;
  const int64_t width = std::abs(int64_t{parameter->GetWidth()});
  const int64_t height = std::abs(int64_t{parameter->GetHeight()});
  const int64_t steps = ((width + 255) / 256) * ((height + 255) / 256);
  return static_cast<int32_t>(std::min<int64_t>(steps, std::numeric_limits<int32_t>::max()));
}

bool QVPng::ReadHeader(QVImageFileParameter& parameter) {
  try {
    if (!HasSignature(parameter)) return false;
    ReadStructs structs;
    SReadSource source{};
    if (!StartReading(structs, parameter, source)) return false;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = 0;
    png_get_IHDR(structs.png, structs.info, &width, &height, &bitDepth, &colorType, nullptr, nullptr,
                 nullptr);
    const int32_t kind = KindOfColorType(colorType);
    if (kind == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) return false;
    png_uint_32 xPerMetre = 0;
    png_uint_32 yPerMetre = 0;
    int unit = 0;
    double resolution = 0.0;
    if (png_get_pHYs(structs.png, structs.info, &xPerMetre, &yPerMetre, &unit) != 0 &&
        unit == PNG_RESOLUTION_METER)
      resolution = xPerMetre * 25.4 * 0.001;
    parameter.SetWidth(static_cast<int32_t>(width));
    parameter.SetHeight(static_cast<int32_t>(height));
    parameter.SetChannelBytes(bitDepth < 8 ? 1 : bitDepth / 8);
    parameter.SetPixelKind(kind);
    parameter.SetResolution(resolution);
    return true;
  } catch (...) {
    return false;
  }
}

bool QVPng::Read(QVImageFileParameter& parameter) {
  try {
    if (!HasSignature(parameter)) return false;
    ReadStructs structs;
    SReadSource source{};
    if (!StartReading(structs, parameter, source)) return false;
    return ReadPixels(structs, parameter);
  } catch (...) {
    return false;
  }
}

bool QVPng::Write(QVImageFileParameter& parameter) {
  try {
    SWriteForm form{};
    QVVOffscreen* image = parameter.GetOffscreen();
    QVExportStream* stream = parameter.GetExportStream();
    const int32_t channelBytes = parameter.GetChannelBytes();
    if (image == nullptr || stream == nullptr || !WriteFormOfKind(parameter.GetPixelKind(), form) ||
        !IsSupportedChannelBytes(channelBytes) || image->GetChannelBytes() != channelBytes ||
        image->GetPixelFormat() != (parameter.GetPixelKind() | kAlphaBit) || image->GetWidth() == 0 ||
        image->GetHeight() == 0 || image->GetWidth() > 0x7FFFFFFFu || image->GetHeight() > 0x7FFFFFFFu)
      return false;
    WriteStructs structs;
    if (!structs.IsReady()) return false;
    stream->SetPosition(parameter.GetStart());
    png_set_write_fn(structs.png, stream, WriteToStream, FlushNothing);
    const SPngWriteSettings settings{image->GetWidth(),
                                     image->GetHeight(),
                                     8 * channelBytes,
                                     form.colorType,
                                     PixelsPerMetre(parameter.GetResolution()),
                                     RowFilter(parameter),
                                     kSoftwareText};
    if (QVPngStartWrite(structs.png, structs.info, &settings) == 0) return false;
    if (!WritePixels(structs, parameter, form)) return false;
    stream->Flush();
    parameter.SetLength(static_cast<int32_t>(stream->GetPosition() - parameter.GetStart()));
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace Quivane
