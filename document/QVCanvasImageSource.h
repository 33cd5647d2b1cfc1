#pragma once

#include <cstdint>
#include <memory>

#include "db/QVElement.h"

namespace Quivane {

class QVElementSchemeArray;

// What the stored images of a canvas read of it: its size in pixels and the element schemes
// of its document. An element whose index is the canvas id; the document's canvas implements
// it.
class QVCanvasImageSource : public QVElement {
 public:
  using QVElement::QVElement;

  virtual int32_t GetWidthPixels() const = 0;
  virtual int32_t GetHeightPixels() const = 0;
  // Empty when the canvas belongs to no document that declares schemes.
  virtual std::shared_ptr<QVElementSchemeArray> GetDocumentSchemes() const = 0;
};

}  // namespace Quivane
