#pragma once

#include <cstdint>
#include <memory>

#include "db/QVPreference.h"
#include "foundation/QVString.h"

namespace Quivane {

// Preference sections by application folder id and section name: the section file is the
// name appended to the folder's registered path. A folder registered with an empty path
// gives QVException 1; an unregistered one, the folder registry's own error.

// A section working through the preference manager's shared copies of its file.
std::shared_ptr<QVPreference> OpenPreferenceSection(uint32_t folderId, const QVString& sectionName);
// A section working on its file alone, without defaults.
std::shared_ptr<QVPreference> OpenPrivatePreferenceSection(uint32_t folderId, const QVString& sectionName);
// Makes the manager forget the file, dropping unsaved changes; with `deleteFile`, deletes it.
void ReleasePreferenceSection(uint32_t folderId, const QVString& sectionName, bool deleteFile);
// Deletes the section file when something is there, without telling the manager.
void DeletePreferenceSectionFile(uint32_t folderId, const QVString& sectionName);

}  // namespace Quivane
