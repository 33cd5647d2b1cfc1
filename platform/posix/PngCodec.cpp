#include "platform/posix/PngCodec.h"

#include <png.h>

#include <algorithm>
#include <cstring>

namespace Quivane {

namespace {

struct SReader {
  const uint8_t* bytes;
  size_t size;
  size_t offset;
};

void WriteToData(png_structp png, png_bytep bytes, png_size_t count) {
  static_cast<QVData*>(png_get_io_ptr(png))->Append(bytes, static_cast<int32_t>(count));
}

void NoFlush(png_structp) {}

// Faults end the call through the jump set by the caller; warnings are of no interest.
void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void Ignore(png_structp, png_const_charp) {}

void ReadFromMemory(png_structp png, png_bytep bytes, png_size_t count) {
  auto* reader = static_cast<SReader*>(png_get_io_ptr(png));
  if (count > reader->size - reader->offset) png_error(png, "truncated");
  std::memcpy(bytes, reader->bytes + reader->offset, count);
  reader->offset += count;
}

// libpng reports errors by long jump; nothing with a destructor may live across one.
bool Encode(png_structp png, png_infop info, const uint8_t* rgb, int32_t width, int32_t height,
            int32_t stride, QVData* out) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, out, &WriteToData, &NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 1);
  png_write_info(png, info);
  for (int32_t row = 0; row < height; ++row)
    png_write_row(png, const_cast<png_bytep>(rgb + static_cast<size_t>(row) * static_cast<size_t>(stride)));
  png_write_end(png, info);
  return true;
}

bool ReadHeader(png_structp png, png_infop info, SReader* reader, uint32_t* width, uint32_t* height) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, reader, &ReadFromMemory);
  png_set_user_limits(png, PngCodec::kLargestSide, PngCodec::kLargestSide);
  png_set_chunk_malloc_max(png, 8 << 20);
  png_read_info(png, info);
  *width = png_get_image_width(png, info);
  *height = png_get_image_height(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  return png_get_rowbytes(png, info) == static_cast<size_t>(*width) * 4;
}

bool ReadRows(png_structp png, png_infop info, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  png_read_end(png, info);
  return true;
}

}  // namespace

bool PngCodec::EncodeRgb(const uint8_t* rgb, int32_t width, int32_t height, int32_t stride, QVData& png) {
  if (width <= 0 || height <= 0) return false;
  png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &Fail, &Ignore);
  png_infop info = writer ? png_create_info_struct(writer) : nullptr;
  QVData out;
  const bool done = info && Encode(writer, info, rgb, width, height, stride, &out);
  png_destroy_write_struct(&writer, info ? &info : nullptr);
  if (done) png.Swap(out);
  return done;
}

bool PngCodec::DecodeRgba(const QVData& png, std::vector<uint8_t>& rgba, int32_t& width, int32_t& height) {
  if (png.GetSize() < 8 || png_sig_cmp(png.GetBuffer(), 0, 8) != 0) return false;
  png_structp reader = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &Fail, &Ignore);
  png_infop info = reader ? png_create_info_struct(reader) : nullptr;
  SReader source{png.GetBuffer(), static_cast<size_t>(png.GetSize()), 0};
  uint32_t w = 0, h = 0;
  bool done =
      info && ReadHeader(reader, info, &source, &w, &h) && static_cast<uint64_t>(w) * h <= kLargestPixelCount;
  std::vector<uint8_t> pixels;
  if (done) {
    pixels.resize(static_cast<size_t>(w) * h * 4);
    std::vector<png_bytep> rows(h);
    for (uint32_t row = 0; row < h; ++row) rows[row] = pixels.data() + static_cast<size_t>(row) * w * 4;
    done = ReadRows(reader, info, rows.data());
  }
  png_destroy_read_struct(&reader, info ? &info : nullptr, nullptr);
  if (!done) return false;
  rgba.swap(pixels);
  width = static_cast<int32_t>(w);
  height = static_cast<int32_t>(h);
  return true;
}

}  // namespace Quivane
