#include "gui/controls/QVStaticIcon.h"

#include "appcore/input/EventIdSet.h"
#include "appcore/input/QVDrawEventParameter.h"
#include "appcore/records/QVResourceRecord.h"
#include "appcore/resources/QVPiece.h"
#include "appcore/resources/QVResource.h"
#include "foundation/QVException.h"
#include "foundation/QVString.h"
#include "gui/controls/ReadLayoutNumber.h"
#include "gui/controls/StandardPieces.h"
#include "raster/QVChannel.h"

namespace Quivane {

const QVNamedIdentifier kIconPieceKey(nullptr, nullptr, 0);

namespace {

constexpr int32_t kEnabledMode = 1;
constexpr int32_t kDisabledMode = 2;
constexpr uint8_t kDisabledTintAmount = 64;
constexpr uint32_t kTintColour = 5;
}  // namespace

std::shared_ptr<QVStaticIcon> QVStaticIcon::Create() {
  auto icon = MakeShared<QVStaticIcon>();
  icon->SetStyleA(0);
  icon->SetKeyAcceptMask(0);
  return icon;
}

void QVStaticIcon::GetClassName(QVString& out) { out.AssignAscii("QVStaticIcon"); }

void QVStaticIcon::SetIconPiece(const QVPiece& piece) {
  QVAnyValue value(piece);
  SetValue(RecordKey(kIconPieceKey), value);
}

void QVStaticIcon::LoadFromResource(QVResourceRecord& record,
                                    const std::shared_ptr<QVResourceLookup>& resources) {
  if (!record.IsTypeName(QVString("QVStaticIcon"))) {
    QVView::LoadFromResource(record, resources);
    return;
  }
  QVView::LoadFromResource(*record.OpenRecord(1), resources);
  const auto resource = std::dynamic_pointer_cast<QVResource>(resources);
  if (const uint32_t pieceId = ReadLayoutNumber(record, 2); pieceId != 0) {
    // Pieces are kept by resources only; a layout read without one cannot name any.
    if (!resource) ThrowQVException(2);
    QVPiece piece;
    QVResource::GetPiece(piece, pieceId, resource);
    SetIconPiece(piece);
  }
  if (const uint32_t reference = ReadLayoutNumber(record, 3); reference != 0 && resources) {
    if (const uint32_t identifier = resources->GetCommandID(reference); identifier != 0) {
      QVPiece piece;
      GetStandardPiece(piece, identifier);
      SetIconPiece(piece);
    }
  }
}

void QVStaticIcon::OnDraw(QVEvent& event) {
  const QVDrawEventParameter parameter(event);
  const std::shared_ptr<QVGraphicContext> context = parameter.GetGraphicContext();
  if (!context) return;
  if (const QVPiece* piece = GetValue(RecordKey(kIconPieceKey)).Get<QVPiece>()) {
    const SRect source = piece->GetRect();
    const SRect bounds = GetBounds();
    const int32_t w = source.GetWidth();
    const int32_t h = source.GetHeight();
    const bool enabled = IsEnabledInTree();
    piece->Draw(*context, (bounds.GetWidth() - w) / 2, (bounds.GetHeight() - h) / 2, 0, 0, w, h,
                enabled ? kEnabledMode : kDisabledMode, parameter.GetColor(kTintColour),
                QVChannel::From8(enabled ? 0 : kDisabledTintAmount), QVChannel::From8(255));
  }
  QVView::OnDraw(event);
}

}  // namespace Quivane
