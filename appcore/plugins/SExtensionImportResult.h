#pragma once

#include <memory>

namespace Quivane {

class QVCanvasInterface;
class QVVOffscreen;

// What an import hands back: the document it read, or for an import as an image only the
// pixel image of the document's current layer.
struct SExtensionImportResult {
  std::shared_ptr<QVCanvasInterface> document;
  std::shared_ptr<QVVOffscreen> image;

  void Empty() {
    document.reset();
    image.reset();
  }
};

}  // namespace Quivane
