#include "gui/controls/ButtonLayout.h"

#include "appcore/records/QVResourceLookup.h"
#include "appcore/records/QVResourceRecord.h"
#include "appcore/resources/QVResource.h"
#include "foundation/QVException.h"
#include "gui/controls/ReadLayoutNumber.h"
#include "gui/controls/StandardPieces.h"

namespace Quivane {

SButtonLayout SButtonLayout::Read(QVResourceRecord& record,
                                  const std::shared_ptr<QVResourceLookup>& resources) {
  SButtonLayout layout;
  if (!resources) return layout;
  layout.command = resources->GetCommandID(ReadLayoutNumber(record, 2));
  if (const uint32_t textId = ReadLayoutNumber(record, 3); textId != 0) {
    QVString text;
    resources->GetString(text, textId);
    layout.text = text;
  }
  if (const uint32_t pieceId = ReadLayoutNumber(record, 4); pieceId != 0) {
    // Pieces are kept by resources only; a layout read without one cannot name any.
    const auto resource = std::dynamic_pointer_cast<QVResource>(resources);
    if (!resource) ThrowQVException(2);
    QVPiece piece;
    QVResource::GetPiece(piece, pieceId, resource);
    layout.piece = piece;
  }
  if (const uint32_t standard = resources->GetCommandID(ReadLayoutNumber(record, 5)); standard != 0) {
    QVPiece piece;
    GetStandardPiece(piece, standard);
    layout.piece = piece;
  }
  return layout;
}

}  // namespace Quivane
