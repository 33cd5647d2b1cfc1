#include "db/images/PreviewImageRows.h"

#include "db/QVDB.h"
#include "db/QVDBException.h"
#include "db/QVDBTable.h"
#include "db/QVDBTableRow.h"
#include "db/QVDBVariant.h"
#include "db/images/QVCanvasPreview.h"
#include "document/QVCanvasImageSource.h"
#include "foundation/QVData.h"
#include "foundation/QVString.h"
#include "imagefile/EncodeImageFile.h"

namespace Quivane {

void WriteCanvasPreview(QVDB& database, const std::shared_ptr<QVCanvasImageSource>& canvas,
                        uint32_t imageType, int32_t width, int32_t height, const QVData& bytes) {
  QVDBTable table;
  database.CreateTable(table, QVString(u"CanvasPreview"));
  if (!canvas || bytes.GetSize() == 0 || canvas->GetIndex() <= 0) return;
  const std::shared_ptr<QVCanvasPreview> preview = QVCanvasPreview::Create(canvas);
  QVDBTableRow row;
  int32_t rowId = 0;
  if (QVCanvasPreview::FindRow(table, rowId, canvas->GetIndex(), imageType)) {
    table.GetRow(row, rowId);
  } else {
    if (!table.InsertRow(row)) throw QVDBException();
    row.Send(QVString(u"MainId"), QVDBVariant(static_cast<uint32_t>(preview->GetIndex())));
    row.Send(QVString(u"CanvasId"), QVDBVariant(canvas->GetIndex()));
  }
  row.Send(QVString(u"ImageType"), QVDBVariant(imageType));
  row.Send(QVString(u"ImageWidth"), QVDBVariant(width));
  row.Send(QVString(u"ImageHeight"), QVDBVariant(height));
  row.Send(QVString(u"ImageData"), QVDBVariant(&bytes));
  preview->WriteParameters(database, table, row, false);
}

void UpdateCanvasPreview(QVDB& database, const std::shared_ptr<QVCanvasImageSource>& canvas) {
  if (!canvas) return;
  int32_t width = 0;
  int32_t height = 0;
  QVData bytes;
  if (QVCanvasPreview::MakeImage(*canvas, width, height, bytes) == 0) {
    width = 0;
    height = 0;
    bytes.Empty();
  }
  WriteCanvasPreview(database, canvas, QVCanvasPreview::kImageTypePng, width, height, bytes);
}

void WriteMaterialThumbnail(QVDB& database, QVElement& element, const QVVOffscreen::Pointer& image,
                            const QVString& extension) {
  QVDBTable table;
  database.CreateTable(table, QVString(u"MaterialThumbnail"));
  // Encoded before the row is looked up: finding the row inserts it when missing, and an
  // image that does not encode must not leave a row behind.
  if (!image) return;
  const std::shared_ptr<QVData> bytes = EncodeImageFile(image, extension);
  if (!bytes) return;
  QVDBTableRow row;
  bool isNew = false;
  element.SetRowCondition(table, row, isNew);
  row.Send(QVString(u"ThumbnailWidth"), QVDBVariant(static_cast<int32_t>(image->GetWidth())));
  row.Send(QVString(u"ThumbnailHeight"), QVDBVariant(static_cast<int32_t>(image->GetHeight())));
  row.Send(QVString(u"ThumbnailExtention"), QVDBVariant(&extension));
  row.Send(QVString(u"ThumbnailImage"), QVDBVariant(bytes));
  element.WriteParameters(database, table, row, isNew);
}

}  // namespace Quivane
