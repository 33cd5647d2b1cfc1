#pragma once

// libpng reports errors by a long jump back to the caller's setjmp. A long jump must never
// cross a C++ frame that owns objects, so every libpng call that can fail is made from one
// of these C functions, which hold the setjmp and nothing else: on a library error they
// return 0 and the C++ caller releases the structures in the ordinary way.

#include <png.h>

#ifdef __cplusplus
extern "C" {
#endif

// The settings of a write, applied to the library together with the header chunks.
typedef struct SPngWriteSettings {
  png_uint_32 width;
  png_uint_32 height;
  int bitDepth;
  int colorType;
  png_uint_32 pixelsPerMetre;
  int rowFilter;
  const char* softwareText;
} SPngWriteSettings;

// Reads the chunks up to the image data. 1 on success.
int QVPngReadInfo(png_structp png, png_infop info);
// Asks for the expansions of a read (16-bit samples stripped when `strip16`, small samples,
// palettes and gray spread to bytes, tRNS turned into alpha, 16-bit samples in the
// machine's little-endian order, de-interlacing), updates the info and gives the number of
// interlace passes in `passes`. 1 on success.
int QVPngStartRead(png_structp png, png_infop info, int strip16, int* passes);
// Reads `count` rows into the given row pointers (one pass of an interlaced image when the
// rows hold the whole image). 1 on success.
int QVPngReadRows(png_structp png, png_bytepp rows, png_uint_32 count);
// Reads the chunks after the image data. 1 on success.
int QVPngReadEnd(png_structp png, png_infop endInfo);

// Sets the header, compression level 9, the "Software" text, pHYs and the row filter, and
// writes the chunks before the image data. 1 on success.
int QVPngStartWrite(png_structp png, png_infop info, const SPngWriteSettings* settings);
int QVPngWriteRows(png_structp png, png_bytepp rows, png_uint_32 count);
// Writes the end of the image data and the end chunk. 1 on success.
int QVPngWriteEnd(png_structp png, png_infop info);
// The library's error and warning callbacks: errors end in the long jump without a
// message, warnings are dropped.
void QVPngSilentError(png_structp png, png_const_charp message);
void QVPngSilentWarning(png_structp png, png_const_charp message);
// Stops the operation with a library error; used by the stream callbacks after a failure,
// with no C++ object alive in their frame.
void QVPngFail(png_structp png);

#ifdef __cplusplus
}
#endif
