#include "db/images/QVCanvasPreview.h"

#include <algorithm>

#include "db/QVDBConditional.h"
#include "db/QVDBTable.h"
#include "db/QVDBTableRow.h"
#include "db/QVDBVariant.h"
#include "db/QVElementSchemeArray.h"
#include "document/QVCanvasImageSource.h"
#include "foundation/QVData.h"
#include "foundation/QVString.h"
#include "imagefile/EncodeImageFile.h"
#include "imagefile/RenderCanvasForExport.h"

namespace Quivane {
namespace {

constexpr int32_t kPreviewIndex = 1;
// Asks the renderer for the finished picture of the canvas.
constexpr int32_t kRenderFlag = 1;

}  // namespace

QVCanvasPreview::QVCanvasPreview(const std::shared_ptr<QVElementScheme>& scheme,
                                 const std::shared_ptr<QVElement>& owner, int32_t index)
    : QVElement(scheme, owner, index) {}

std::shared_ptr<QVCanvasPreview> QVCanvasPreview::Create(const std::shared_ptr<QVCanvasImageSource>& canvas) {
  std::shared_ptr<QVElementScheme> scheme;
  if (const std::shared_ptr<QVElementSchemeArray> schemes = canvas->GetDocumentSchemes())
    scheme = schemes->Find(QVString(u"CanvasPreview"));
  std::shared_ptr<QVCanvasPreview> preview(new QVCanvasPreview(scheme, canvas, kPreviewIndex));
  preview->m_self = preview;
  return preview;
}

int QVCanvasPreview::MakeImage(QVCanvasImageSource& canvas, int32_t& width, int32_t& height, QVData& bytes) {
  try {
    const int32_t size = std::min(kSizeLimit, std::max(canvas.GetWidthPixels(), canvas.GetHeightPixels()));
    const QVVOffscreen::Pointer image = RenderCanvasForExport(canvas, size, size, kRenderFlag);
    if (!image) return 1;
    const std::shared_ptr<QVData> encoded = EncodeImageFile(image, QVString(u"png"));
    if (!encoded) return 1;
    bytes.Swap(*encoded);
    width = static_cast<int32_t>(image->GetWidth());
    height = static_cast<int32_t>(image->GetHeight());
    return 1;
  } catch (...) {
    return 0;
  }
}

bool QVCanvasPreview::FindRow(QVDBTable& table, int32_t& rowId, int32_t canvasId, uint32_t imageType) {
  table.AddCondition(QVDBConditional(QVString(u"CanvasId"), QVDBConditional::kEqual, QVDBVariant(canvasId)));
  table.AddCondition(
      QVDBConditional(QVString(u"ImageType"), QVDBConditional::kEqual, QVDBVariant(imageType)));
  QVDBTableRow row;
  const bool found = table.FindRow(row);
  table.ClearConditions();
  if (found) rowId = row.GetRowId();
  return found;
}

}  // namespace Quivane
