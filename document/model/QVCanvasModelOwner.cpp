#include "appcore/QVEvent.h"
#include "document/canvas/QVCanvas.h"
#include "document/model/QVCanvasModel.h"
#include "document/model/QVCanvasModelEvents.h"
#include "document/model/QVGalleryModel.h"

namespace Quivane {

bool QVCanvasModel::GetDocumentPath(QVString& path) const {
  const std::shared_ptr<QVGalleryModel> owner = GetOwner();
  if (!owner) return false;
  if (m_canvas && owner->IsPageDocument(m_canvas)) {
    const std::shared_ptr<QVElement> element = m_canvas->GetModel();
    return element && element->QueryText(path) != 0;
  }
  return owner->GetDocumentLocation(path);
}

bool QVCanvasModel::CheckDocument() const {
  const std::shared_ptr<QVGalleryModel> owner = GetOwner();
  return owner && owner->CheckDocument(m_canvas);
}

bool QVCanvasModel::SaveDocument(const QVGalleryModel::SSaveArguments& arguments, int32_t& outcome) {
  const std::shared_ptr<QVGalleryModel> owner = GetOwner();
  if (!owner) return false;
  int32_t ownerOutcome = 0;
  const bool saved =
      owner->SaveDocument(std::static_pointer_cast<QVCanvasModel>(GetSharedThis()), arguments, ownerOutcome);
  outcome = ownerOutcome == 2 || ownerOutcome == 3 ? ownerOutcome : 1;
  return saved;
}

bool QVCanvasModel::UpdateDocumentFile() const {
  const std::shared_ptr<QVGalleryModel> owner = GetOwner();
  return owner && owner->UpdateDocumentFile();
}

bool QVCanvasModel::ReadDocumentValue(double& value) const {
  value = 1.0;
  const std::shared_ptr<QVGalleryModel> owner = GetOwner();
  return owner && owner->ReadDocumentValue(value);
}

void QVCanvasModel::NotifySaved() {
  QVString path;
  GetDocumentPath(path);
  QVEvent event(DocumentSaved.GetID());
  event.SetValue(static_cast<uint32_t>(PathKey.GetID()), path);
  event.SetValue(static_cast<uint32_t>(RequestModeKey.GetID()), uint32_t{0});
  event.SetValue(static_cast<uint32_t>(RequestFlagKey.GetID()), uint32_t{0});
  SendEvent(event);
  if (!IsModified()) SendKind(ModifiedStateChanged.GetID());
}

}  // namespace Quivane
