#pragma once

#include <cstdint>
#include <memory>

#include "db/QVElement.h"

namespace Quivane {

class QVCanvasImageSource;
class QVData;
class QVDBTable;

// The element of a canvas's preview row in "CanvasPreview". Its owner is the canvas and its
// index is always 1, so a canvas has one row per image type. The picture itself is not kept:
// it is made and written when the canvas is.
class QVCanvasPreview : public QVElement {
 public:
  static constexpr uint32_t kImageTypePng = 1;
  // Longer side of a preview at most.
  static constexpr int32_t kSizeLimit = 1000;

  // Takes the "CanvasPreview" scheme of the canvas's document when it declares one.
  static std::shared_ptr<QVCanvasPreview> Create(const std::shared_ptr<QVCanvasImageSource>& canvas);

  std::shared_ptr<QVElement> GetSharedThis() override { return m_self.lock(); }

  // The canvas rendered within kSizeLimit on either side and encoded as PNG. 1 when no
  // exception arose, also when there was nothing to render (the outputs are then untouched);
  // 0 when one was caught.
  static int MakeImage(QVCanvasImageSource& canvas, int32_t& width, int32_t& height, QVData& bytes);
  // The row of the canvas's preview of that type in the bound table; the table holds no
  // condition afterwards.
  static bool FindRow(QVDBTable& table, int32_t& rowId, int32_t canvasId, uint32_t imageType);

 private:
  QVCanvasPreview(const std::shared_ptr<QVElementScheme>& scheme, const std::shared_ptr<QVElement>& owner,
                  int32_t index);

  std::weak_ptr<QVCanvasPreview> m_self;
};

}  // namespace Quivane
