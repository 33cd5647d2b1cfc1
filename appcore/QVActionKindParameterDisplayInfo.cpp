#include "appcore/QVActionKindParameterDisplayInfo.h"

#include <new>

namespace Quivane {

SParameterDisplayEntry MakeParameterDisplayEntry(
    const QVString& name, const std::shared_ptr<QVActionKindParameterDisplayInfo>& info) {
  return SParameterDisplayEntry{name, info};
}

void CopyParameterDisplayEntry(SParameterDisplayEntry* storage, const SParameterDisplayEntry& source) {
  if (storage != nullptr) new (storage) SParameterDisplayEntry(source);
}

void MoveParameterDisplayEntry(SParameterDisplayEntry* storage, SParameterDisplayEntry& source) {
  CopyParameterDisplayEntry(storage, source);
  DestroyParameterDisplayEntry(source);
}

void DestroyParameterDisplayEntry(SParameterDisplayEntry& entry) {
  entry.info.reset();
  entry.~SParameterDisplayEntry();
}

void DeleteParameterDisplayInfo(QVActionKindParameterDisplayInfo* info) { delete info; }

std::shared_ptr<QVActionKindParameterDisplayInfo> ShareParameterDisplayInfo(
    QVActionKindParameterDisplayInfo* info) {
  // The constructor deletes the record through the deleter when its control block cannot
  // be allocated, then passes the failure on.
  return std::shared_ptr<QVActionKindParameterDisplayInfo>(info, DeleteParameterDisplayInfo);
}

}  // namespace Quivane
