#include "appcore/QVEvent.h"
#include "document/canvas/QVCanvas.h"
#include "document/model/QVCanvasModel.h"
#include "document/model/QVCanvasModelEvents.h"
#include "document/model/QVGalleryModel.h"

namespace Quivane {

namespace {

uint32_t Key(const QVNamedIdentifier& key) { return static_cast<uint32_t>(key.GetID()); }

template <class T>
bool GetParameter(const QVEvent& event, const QVNamedIdentifier& key, T& out) {
  if (event.GetValue(Key(key), out)) return true;
  out = T();
  return false;
}

}  // namespace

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
  event.SetValue(Key(PathKey), path);
  event.SetValue(Key(RequestModeKey), uint32_t{0});
  event.SetValue(Key(RequestFlagKey), uint32_t{0});
  SendEvent(event);
  if (!IsModified()) SendKind(ModifiedStateChanged.GetID());
}

bool QVCanvasModel::GetPathParameter(const QVEvent& event, QVString& path) {
  return GetParameter(event, PathKey, path);
}
bool QVCanvasModel::GetRequestModeParameter(const QVEvent& event, uint32_t& mode) {
  return GetParameter(event, RequestModeKey, mode);
}
void QVCanvasModel::SetRequestModeParameter(QVEvent& event, uint32_t mode) {
  event.SetValue(Key(RequestModeKey), mode);
}
bool QVCanvasModel::GetRequestFlagParameter(const QVEvent& event, uint32_t& flag) {
  return GetParameter(event, RequestFlagKey, flag);
}
void QVCanvasModel::SetResultParameter(QVEvent& event, int32_t result) {
  event.SetValue(Key(ResultKey), result);
}
bool QVCanvasModel::GetNameParameter(const QVEvent& event, QVString& name) {
  return GetParameter(event, NameKey, name);
}
bool QVCanvasModel::GetPageIndexParameter(const QVEvent& event, uint32_t& index) {
  return GetParameter(event, PageIndexKey, index);
}
void QVCanvasModel::SetPageIndexParameter(QVEvent& event, uint32_t index) {
  event.SetValue(Key(PageIndexKey), index);
}
void QVCanvasModel::SetStateParameter(QVEvent& event, uint32_t state) {
  event.SetValue(Key(StateKey), state);
}

}  // namespace Quivane
