#pragma once

#include <cstdint>
#include <memory>

#include "raster/QVVOffscreen.h"

namespace Quivane {

class QVCanvasImageSource;
class QVData;
class QVDB;
class QVElement;
class QVString;

// The rows of "CanvasPreview" and "MaterialThumbnail". A row is created on its first write;
// database failures pass on as QVDBException.

// Writes the canvas's preview of that type into its row. "MainId" and "CanvasId" are written
// only with a new row. Nothing without a canvas, without bytes or for a canvas id below 1.
void WriteCanvasPreview(QVDB& database, const std::shared_ptr<QVCanvasImageSource>& canvas,
                        uint32_t imageType, int32_t width, int32_t height, const QVData& bytes);
// Makes the canvas's PNG preview and writes it; a preview that could not be made writes
// nothing.
void UpdateCanvasPreview(QVDB& database, const std::shared_ptr<QVCanvasImageSource>& canvas);
// Writes the element's thumbnail row when the image encodes by the extension; otherwise no
// row is written, not even an empty one.
void WriteMaterialThumbnail(QVDB& database, QVElement& element, const QVVOffscreen::Pointer& image,
                            const QVString& extension);

}  // namespace Quivane
