#pragma once

#include <cstdint>

#include "foundation/QVString.h"
#include "foundation/SLocalDateTime.h"

namespace Quivane {

// Operations on single files and folders beyond reading and writing. Paths are in the
// program's backslash form (see QVFilePath.h). Every operation but SetFileTimes raises
// QVFileException 201 first when nothing exists at the path.

// Removes a file, or a folder when it is empty. 1 after success; 0 after a failure, with
// errno holding the system's reason. Failures are not thrown.
int32_t DeleteFilePath(const QVString& path);
// Moves the path into the user's XDG trash ($XDG_DATA_HOME/Trash) with its .trashinfo
// record, so the desktop can restore it. QVException 2 when that fails.
void MoveToRecycleBin(const QVString& path);

// This system has no hidden attribute: a name that begins with "." is hidden, and only
// a rename could change that. Non-zero when the state already is the requested one.
int32_t SetHidden(const QVString& path, bool hidden);
bool IsHidden(const QVString& path);
// Read-only means no write permission bits; clearing it gives the owner write permission.
// Non-zero when the attribute ends in the requested state, 0 when the system refused.
int32_t SetReadOnly(const QVString& path, bool readOnly);
bool IsReadOnly(const QVString& path);

// Creation time is the birth time when the file system keeps one, else the last change
// of the file's status. QVFileException 103 when the path cannot be opened, QVException 2
// when a time cannot be read or converted.
void GetFileTimes(SLocalDateTime& creation, SLocalDateTime& lastAccess, SLocalDateTime& lastWrite,
                  const QVString& path);
// Sets the access and write times of a file. A creation time cannot be set on this
// system, so a folder, of which only the creation time is set, keeps its times.
// QVException 2 for a time that does not convert (before the file is touched).
void SetFileTimes(const QVString& path, const SLocalDateTime& creation, const SLocalDateTime& lastAccess,
                  const SLocalDateTime& lastWrite);
// 0 for a folder.
uint64_t GetFileSize(const QVString& path);
// Renames a file to a path where nothing stands, then flushes the folders to the disk.
// QVFileException 303 for a missing source; QVException 2 for a folder source, an occupied
// destination or another volume; 1 when the system refuses.
void MoveFilePath(const QVString& destination, const QVString& source);
// Free bytes available to the calling user on the path's volume; 0 when unknown.
uint64_t GetFreeSpace(const QVString& path);

// Flushes a written file and then its folder to the disk, so that a rename or creation
// survives a power loss. False when the file or folder cannot be opened or flushed.
bool FlushFileToDisk(const QVString& path);
bool FlushFolderToDisk(const QVString& folder);

}  // namespace Quivane
