#pragma once

#include <cstdint>

#include "foundation/QVString.h"

namespace Quivane {

// The process-wide map from application folder id (a named-identifier id) to the folder's
// path. Start-up creates and fills it; code that needs one of the application's folders
// asks it by id instead of building the path. Paths are not checked.

void CreateApplicationFolderRegistry();
void DestroyApplicationFolderRegistry();
// Replaces the path of an id already present. QVException 1 when there is no registry.
void RegisterApplicationFolder(uint32_t folderId, const QVString& path);
// QVException 1 when there is no registry, 2 for an id never registered (`out` unchanged).
void GetApplicationFolderPath(uint32_t folderId, QVString& out);

}  // namespace Quivane
