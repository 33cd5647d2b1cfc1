#include "imagefile/QVImageFileParameter.h"

#include "raster/QVProgress.h"

namespace Quivane {

bool QVImageFileParameter::GetProfilePath(QVString&) const { return false; }

void QVImageFileParameter::SetProfilePath(const QVString&) {}

void QVImageFileParameter::SetProgressLimit(int32_t limit) {
  if (auto progress = m_progress.lock()) progress->SetLimit(limit);
}

int32_t QVImageFileParameter::GetProgressLimit() const {
  auto progress = m_progress.lock();
  return progress ? progress->GetLimit() : 0;
}

bool QVImageFileParameter::StepProgress() {
  auto progress = m_progress.lock();
  if (!progress) return true;
  progress->SetPosition(progress->GetPosition() + 1);
  return !progress->IsStopRequested();
}

bool QVImageFileParameter::IsStopRequested() const {
  auto progress = m_progress.lock();
  return progress && progress->IsStopRequested();
}

}  // namespace Quivane
