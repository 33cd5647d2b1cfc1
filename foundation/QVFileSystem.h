#pragma once

#include <cstdint>

#include "foundation/QVString.h"

namespace Quivane {

// Folders, volumes and system places. Paths are in the program's backslash form (see
// QVFilePath.h); drive-letter and server paths name nothing on this system.

// Something (file, folder, link) exists at the path.
bool FilePathExists(const QVString& path);
// QVFileException 303 when nothing exists at the path.
bool IsFolderPath(const QVString& path);
// Refusals: QVException 301 (parent missing), 300 (exists already), 303 (name too long),
// 1 (any other reason); QVFileException 200 when a file stands at the path.
void CreateFolder(const QVString& path);
// Creates every missing parent first; QVFileException 200 when a file stands in the way.
void CreateFolders(const QVString& path);

// Places of GetSystemFolderPath. On this system: the program file from /proc, the XDG base
// and user folders for the user's places, $TMPDIR (or /tmp) for the temporary folder and
// the first entry of $XDG_DATA_DIRS for both places shared by all users.
enum : int32_t {
  kSystemFolderProgramFile = 1,
  kSystemFolderResource = 2,
  kSystemFolderProgram = 3,
  kSystemFolderProgramAlias = 4,
  kSystemFolderTemporary = 5,
  kSystemFolderSystemVolume = 6,
  kSystemFolderUserData = 7,
  kSystemFolderDocuments = 8,
  kSystemFolderDocumentsAlias = 9,
  kSystemFolderDesktop = 10,
  kSystemFolderCommonData = 11,
  kSystemFolderCommonDocuments = 12,
};
// Any other kind leaves `out` unchanged. QVException 2 when the program file cannot be
// had; 301 when a user place cannot be found (no HOME).
void GetSystemFolderPath(QVString& out, int32_t kind);

// 2 removable, 3 fixed, 1 other; QVException 303 for a path whose root is not this
// system's root "\".
int32_t GetDriveKind(const QVString& path);
void NormalizeRootPath(QVString& out, const QVString& rootPath);
void GetTemporaryFolderOnVolume(QVString& out, const QVString& volumeRoot);
// The work folder "<temporary or volume>\2E709EF9-7475-45ee-8CCC-0C6212635299\<name>",
// created when missing. QVFileException 303 for a volume that is not a root, 200 when a
// file stands in the way.
void GetVolumeWorkFolder(QVString& out, const QVString& volumeRoot, const QVString& name);

// What a unique name is taken for: it is created as that (an empty file, or a folder) at
// the moment it is chosen, so no other thread or process can take the same name.
enum class UniquePathKind { kFile, kFolder };

// The first free name "<base>_<hex counter>[.<extension>]" in the folder, counting from 0;
// in a folder that did not exist (it is then created) the name is "<base>0". The name is
// created as `kind` before it is returned. QVFileException 303 when the folder path is a
// file or the name is too long, 301 when the folder vanished, 200 when no name is free.
void MakeUniqueFilePath(QVString& out, const QVString& folder, const QVString& baseName,
                        const QVString& extension, UniquePathKind kind = UniquePathKind::kFile);
void MakeUniqueFilePath(QVString& out, const QVString& folder, const QVString& baseName,
                        UniquePathKind kind = UniquePathKind::kFile);
// A free name in the file's folder from the file's title: "<title>_<hex counter>".
// QVFileException 203 for a root path, 303 for a path without a folder part.
void MakeUniqueSiblingPath(QVString& out, const QVString& filePath,
                           UniquePathKind kind = UniquePathKind::kFile);

}  // namespace Quivane
