#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/QVString.h"

namespace Quivane {

class QVDB;
class QVTagCloudItem;
class QVFolderTagCloudItem;

// Tags and folder tags of one material by title; the element id is the material's
// modifier id. A tag row goes with its last material; a folder tag row stays until the
// material's tags are removed all at once.

void AddMaterialTag(QVDB& database, const QVString& title, int32_t elementId);
void RemoveMaterialTag(QVDB& database, const QVString& title, int32_t elementId);
void RemoveAllMaterialTags(QVDB& database, int32_t elementId);
// Appends one item per tag of the element; returns the vector's size afterwards.
size_t GetMaterialTags(QVDB& database, std::vector<std::shared_ptr<QVTagCloudItem>>& items,
                       int32_t elementId);
void DropMaterialTagTables(QVDB& database);

void AddMaterialFolderTag(QVDB& database, const QVString& title, int32_t elementId);
void RemoveMaterialFolderTag(QVDB& database, const QVString& title, int32_t elementId);
void RemoveAllMaterialFolderTags(QVDB& database, int32_t elementId);
size_t GetMaterialFolderTags(QVDB& database, std::vector<std::shared_ptr<QVFolderTagCloudItem>>& items,
                             int32_t elementId);
void DropMaterialFolderTagTables(QVDB& database);

}  // namespace Quivane
