#pragma once

#include <string>

#include "foundation/QVString.h"

namespace Quivane {

// Paths are QVString values in backslash form: "C:\a\b.txt", "\\host\share\x".
// Everything in this header works on the text alone and never touches the file system.
//
// This system has one file tree and no drive letters. Its root "/" is held as the path
// "\", the root-relative form: the system path "/home/x" is the program path "\home\x",
// whose root is "\" and whose folder is "\home". Drive-letter and server paths keep
// their text rules but name nothing on this system. Paths cross to and from the system
// only through ToSystemPath and FromSystemPath.

// Drive ("C:", "c:\"), server ("\\host", "\\host\") or the system root "\".
bool IsRootPath(const QVString& path);
// "C:\" (letter case kept), "\\host\" (or the whole text when no backslash follows the
// server name) or "\". QVFileException 303 for any other path.
void GetRootPath(QVString& out, const QVString& path);

// The text before the last backslash that is not the path's last unit. A path directly
// under the system root gives "\" (an empty folder would name the working folder).
// QVFileException 303 for a root path or a path without such a backslash.
void GetFolderPath(QVString& out, const QVString& path);
int32_t GetFolderPathLength(const QVString& path);
// The last component without a trailing backslash; the whole path when there is none.
void GetFileNameFromPath(QVString& out, const QVString& path);
// QVFileException 203 for a root path.
void GetFileTitle(QVString& out, const QVString& path);
void GetFileExtension(QVString& out, const QVString& path);
bool HasFileExtension(const QVString& path, const QVString& extension);
// QVFileException 303 for a path without a folder part.
void ChangeFileExtension(QVString& out, const QVString& path, const QVString& extension);
void AppendPathComponent(QVString& path, const QVString& component);
void AppendFileExtension(QVString& path, const QVString& extension);

bool IsPathEqual(const QVString& a, const QVString& b);
void ColonPathToNativePath(QVString& out, const QVString& path);
void NativePathToColonPath(QVString& out, const QVString& path);
void SlashToBackslash(QVString& out, const QVString& path);
void BackslashToSlash(QVString& out, const QVString& path);

// False, with `out` set to the path, when the two roots differ.
bool MakeRelativePath(QVString& out, const QVString& path, const QVString& baseFolder);
// QVFileException 2 when the first component is neither "." nor "..".
void MakeAbsolutePath(QVString& out, const QVString& relativePath, const QVString& baseFolder);
bool IsRelativePath(const QVString& path);
// Compares the paths after "." and ".." components and repeated backslashes are resolved,
// so "C:\a\..\b" does not lie in "C:\a".
bool IsPathInFolder(const QVString& path, const QVString& folder);
// The file name is the base, "_" and a base-16 number (as QVString::ParseRational reads it).
bool IsUniqueVariantName(const QVString& path, const QVString& baseName);

// The system's UTF-8 form: backslashes become "/". False for a path that names nothing on
// this system (drive or server path, no UTF-8 form, an inner zero unit, empty).
bool ToSystemPath(std::string& out, const QVString& path);
// QVException 1 for bytes that are not UTF-8.
void FromSystemPath(QVString& out, const std::string& systemPath);

}  // namespace Quivane
