#pragma once

#include <memory>

#include "appcore/QVVault.h"
#include "foundation/QVString.h"

namespace Quivane {

// How one parameter of a recordable command is shown in the action list: its caption and
// the type name that selects the presentation ("typeNameString", "typeNameEnableDisable",
// ...). Always held by a shared pointer.
struct QVActionKindParameterDisplayInfo {
  QVString caption;
  QVString typeName;
  QVVault values;
};

// One parameter of a command paired with its display record (which may be empty).
struct SParameterDisplayEntry {
  QVString name;
  std::shared_ptr<QVActionKindParameterDisplayInfo> info;
};

SParameterDisplayEntry MakeParameterDisplayEntry(
    const QVString& name, const std::shared_ptr<QVActionKindParameterDisplayInfo>& info);
// Construct a copy (name copied, record shared) or move of the source in raw storage; a
// null storage does nothing.
void CopyParameterDisplayEntry(SParameterDisplayEntry* storage, const SParameterDisplayEntry& source);
void MoveParameterDisplayEntry(SParameterDisplayEntry* storage, SParameterDisplayEntry& source);
// Drops the entry's reference to its record, then its name; the storage stays.
void DestroyParameterDisplayEntry(SParameterDisplayEntry& entry);
// Destroys the value store, the type name and the caption, in that order; null does nothing.
void DeleteParameterDisplayInfo(QVActionKindParameterDisplayInfo* info);
// Shared ownership of a new record; when that cannot be set up the record is deleted and
// the failure passed on.
std::shared_ptr<QVActionKindParameterDisplayInfo> ShareParameterDisplayInfo(
    QVActionKindParameterDisplayInfo* info);

}  // namespace Quivane
