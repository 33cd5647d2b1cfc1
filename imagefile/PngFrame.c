#include "imagefile/PngFrame.h"

#include <setjmp.h>

int QVPngReadInfo(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png))) return 0;
  png_read_info(png, info);
  return 1;
}

int QVPngStartRead(png_structp png, png_infop info, int strip16, int* passes) {
  if (setjmp(png_jmpbuf(png))) return 0;
  const png_byte bitDepth = png_get_bit_depth(png, info);
  if (strip16 && bitDepth == 16) png_set_strip_16(png);
  if (bitDepth < 8) png_set_packing(png);
  png_set_palette_to_rgb(png);
  png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (!strip16 && bitDepth == 16) png_set_swap(png);
  *passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  return 1;
}

int QVPngReadRows(png_structp png, png_bytepp rows, png_uint_32 count) {
  if (setjmp(png_jmpbuf(png))) return 0;
  png_read_rows(png, rows, NULL, count);
  return 1;
}

int QVPngReadEnd(png_structp png, png_infop endInfo) {
  if (setjmp(png_jmpbuf(png))) return 0;
  png_read_end(png, endInfo);
  return 1;
}

int QVPngStartWrite(png_structp png, png_infop info, const SPngWriteSettings* settings) {
  if (setjmp(png_jmpbuf(png))) return 0;
  png_set_IHDR(png, info, settings->width, settings->height, settings->bitDepth, settings->colorType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 9);
  png_text text;
  text.compression = PNG_TEXT_COMPRESSION_NONE;
  text.key = (png_charp) "Software";
  text.text = (png_charp)settings->softwareText;
  text.text_length = 0;
  text.itxt_length = 0;
  text.lang = NULL;
  text.lang_key = NULL;
  png_set_text(png, info, &text, 1);
  png_set_pHYs(png, info, settings->pixelsPerMetre, settings->pixelsPerMetre, PNG_RESOLUTION_METER);
  png_write_info(png, info);
  if (settings->bitDepth == 16) png_set_swap(png);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, settings->rowFilter);
  return 1;
}

int QVPngWriteRows(png_structp png, png_bytepp rows, png_uint_32 count) {
  if (setjmp(png_jmpbuf(png))) return 0;
  png_write_rows(png, rows, count);
  return 1;
}

int QVPngWriteEnd(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png))) return 0;
  png_write_end(png, info);
  return 1;
}

void QVPngFail(png_structp png) { png_error(png, "stream failure"); }

void QVPngSilentError(png_structp png, png_const_charp message) {
  (void)message;
  png_longjmp(png, 1);
}

void QVPngSilentWarning(png_structp png, png_const_charp message) {
  (void)png;
  (void)message;
}
