#include "foundation/FileCopy.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "appcore/QVEvent.h"
#include "foundation/QVException.h"
#include "foundation/QVFileException.h"
#include "foundation/QVFileHandle.h"
#include "foundation/QVFileOperations.h"
#include "foundation/QVFilePath.h"
#include "foundation/QVFilePathEnumerator.h"
#include "foundation/QVFileSystem.h"
#include "foundation/QVNamedIdentifier.h"
#include "foundation/SLocalDateTime.h"
#include "foundation/SNativeFile.h"

namespace Quivane {
namespace {

const QVNamedIdentifier kFileCopyParameterKey("", "", 0);

constexpr int32_t kBufferSize = 1048576;
// One call copies at most this much, so a huge file is not one uninterruptible request.
constexpr int64_t kKernelCopyChunk = 1 << 30;
// Enough of the name to recognise a leftover, short enough that the hidden name fits
// the system's name limit whatever the original's length.
constexpr size_t kStagingTitleUnits = 64;
constexpr int32_t kStagingAttempts = 0x10000;

SFileCopyParameter ReadParameter(const QVEvent& event) {
  SFileCopyParameter parameter;
  event.GetValue(kFileCopyParameterKey.GetID(), parameter);
  return parameter;
}

void StoreParameter(QVEvent& event, const SFileCopyParameter& parameter) {
  event.SetValue(kFileCopyParameterKey.GetID(), parameter);
}

QVString Text(const std::shared_ptr<QVString>& text) { return text ? *text : QVString(); }

bool IsSet(const std::shared_ptr<QVString>& text) { return text && text->GetLength() > 0; }

// A free hidden name beside `path`: "." + the start of its name + "_" + a hex counter.
QVString FreeHiddenSibling(const QVString& path) {
  QVString folder, name;
  GetFolderPath(folder, path);
  GetFileNameFromPath(name, path);
  std::u16string title(name.View().substr(0, kStagingTitleUnits));
  for (int32_t counter = 0; counter < kStagingAttempts; ++counter) {
    char hex[16];
    snprintf(hex, sizeof hex, "_%X", counter);
    std::u16string candidateName = u"." + title + std::u16string(hex, hex + strlen(hex));
    QVString candidate = folder;
    AppendPathComponent(candidate,
                        QVString(candidateName.data(), static_cast<int32_t>(candidateName.size())));
    if (!FilePathExists(candidate)) return candidate;
  }
  ThrowQVFileException(200, path);
}

// Renames without ever replacing what stands at the destination.
void RenameNoReplace(const QVString& destination, const QVString& source) {
  std::string from, to;
  if (!ToSystemPath(from, source) || !ToSystemPath(to, destination)) ThrowQVException(2);
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) ThrowQVException(2);
}

QVString ChildPath(const QVString& folder, const QVString& childSource) {
  QVString name, path = folder;
  GetFileNameFromPath(name, childSource);
  AppendPathComponent(path, name);
  return path;
}

void CopyEntry(std::vector<FileCopyEntry>& entries, size_t index, QVData& buffer, int64_t& done) {
  FileCopyEntry& entry = entries[index];
  const FileCopyEntry* parent = entry.parent >= 0 ? &entries[static_cast<size_t>(entry.parent)] : nullptr;
  QVString written;
  if (parent && IsSet(parent->written)) {
    // Inside a folder that is new: it is hidden already, and moves with it.
    written = ChildPath(*parent->written, *entry.source);
  } else {
    const QVString& destination = *entry.destination;
    if (FilePathExists(destination)) {
      entry.destinationExisted = 1;
      bool isFolder = IsFolderPath(destination);
      if (entry.folder && !isFolder) ThrowQVFileException(200, destination);
      if (!entry.folder && isFolder) ThrowQVFileException(300, destination);
      if (entry.folder) return;
    }
    written = FreeHiddenSibling(destination);
  }
  entry.written = std::make_shared<QVString>(written);
  if (entry.folder) {
    CreateFolder(written);
  } else {
    CopyFileContents(written, *entry.source, buffer, done);
  }
}

// Whether the entry's copy must be renamed into place (it is not inside a new folder).
bool IsStaged(const std::vector<FileCopyEntry>& entries, const FileCopyEntry& entry) {
  if (!IsSet(entry.written)) return false;
  return entry.parent < 0 || !IsSet(entries[static_cast<size_t>(entry.parent)].written);
}

// Undoes the renames of entries [from, end) in the reverse of their order, so every copy
// is back under its hidden name and every replaced file back at its destination.
void UndoRenames(std::vector<FileCopyEntry>& entries, size_t from) {
  for (size_t i = from; i < entries.size(); ++i) {
    FileCopyEntry& entry = entries[i];
    if (!IsStaged(entries, entry)) continue;
    try {
      if (FilePathExists(*entry.destination) && !FilePathExists(*entry.written)) {
        RenameNoReplace(*entry.written, *entry.destination);
      }
      if (IsSet(entry.aside) && FilePathExists(*entry.aside)) {
        RenameNoReplace(*entry.destination, *entry.aside);
        entry.aside.reset();
      }
    } catch (const QVException&) {
      // Restore as much as can be restored.
    }
  }
}

// Renames every copy into place, last to first, so a folder's contents come before it.
void RenameIntoPlace(std::vector<FileCopyEntry>& entries) {
  for (size_t i = entries.size(); i-- > 0;) {
    FileCopyEntry& entry = entries[i];
    if (!IsStaged(entries, entry)) continue;
    try {
      if (entry.destinationExisted && FilePathExists(*entry.destination)) {
        entry.aside = std::make_shared<QVString>(FreeHiddenSibling(*entry.destination));
        RenameNoReplace(*entry.aside, *entry.destination);
      }
      RenameNoReplace(*entry.destination, *entry.written);
    } catch (...) {
      UndoRenames(entries, i);
      throw;
    }
  }
}

// A native file open for the scope, closed on the way out.
struct OpenNativeFile {
  OpenNativeFile(const QVString& path, int32_t openMode, int32_t accessKind, int32_t flags) {
    std::string system;
    if (!ToSystemPath(system, path) || !NativeFileOpen(&file, system, openMode, accessKind, flags)) {
      ThrowQVFileException(103, path);
    }
  }
  ~OpenNativeFile() { NativeFileClose(&file); }
  OpenNativeFile(const OpenNativeFile&) = delete;
  OpenNativeFile& operator=(const OpenNativeFile&) = delete;

  SNativeFile file;
};

// Copies up to `length` bytes from the start of `input` with copy_file_range, so the data
// moves inside the kernel instead of through a user buffer; returns the bytes copied and
// leaves both positions after them. Stops early on any refusal or error: the caller
// copies the rest itself and reports what fails there.
int64_t CopyInKernel(SNativeFile& input, SNativeFile& output, int64_t length) {
  loff_t from = input.position;
  loff_t to = output.position;
  int64_t copied = 0;
  while (copied < length) {
    const size_t chunk = static_cast<size_t>(std::min<int64_t>(length - copied, kKernelCopyChunk));
    const ssize_t moved = copy_file_range(input.descriptor, &from, output.descriptor, &to, chunk, 0);
    if (moved < 0 && errno == EINTR) continue;
    if (moved <= 0) break;
    copied += moved;
  }
  input.position += copied;
  output.position += copied;
  return copied;
}

void ApplySourceAttributes(const FileCopyEntry& entry) {
  const QVString& destination = *entry.destination;
  try {
    SLocalDateTime creation, access, write;
    GetFileTimes(creation, access, write, *entry.source);
    if (entry.folder) {
      SetFileTimes(destination, creation, SLocalDateTime{}, SLocalDateTime{});
    } else {
      SetFileTimes(destination, creation, access, write);
    }
  } catch (const QVException&) {
    // Times are a courtesy; the data is what the copy promises.
  }
  SetHidden(destination, IsHidden(*entry.source));
  SetReadOnly(destination, IsReadOnly(*entry.source));
}

void Finalise(std::vector<FileCopyEntry>& entries) {
  RenameIntoPlace(entries);
  for (size_t i = entries.size(); i-- > 0;) {
    FileCopyEntry& entry = entries[i];
    if (IsSet(entry.aside)) DeleteFilePath(*entry.aside);
    entry.aside.reset();
    entry.written.reset();
    ApplySourceAttributes(entry);
  }
}

}  // namespace

void SetFileCopyDestination(QVEvent& event, const QVString& path) {
  SFileCopyParameter parameter = ReadParameter(event);
  parameter.destination = std::make_shared<QVString>(path);
  StoreParameter(event, parameter);
}

void GetFileCopyDestination(const QVEvent& event, QVString& out) {
  out = Text(ReadParameter(event).destination);
}

void SetFileCopySource(QVEvent& event, const QVString& path) {
  SFileCopyParameter parameter = ReadParameter(event);
  parameter.source = std::make_shared<QVString>(path);
  StoreParameter(event, parameter);
}

void GetFileCopySource(const QVEvent& event, QVString& out) { out = Text(ReadParameter(event).source); }

void SetFileCopyReportProgress(QVEvent& event, bool report) {
  SFileCopyParameter parameter = ReadParameter(event);
  parameter.reportProgress = report ? 1 : 0;
  StoreParameter(event, parameter);
}

bool IsFileCopyReportProgress(const QVEvent& event) { return ReadParameter(event).reportProgress != 0; }

void CopyFilePath(const QVString& destination, const QVString& source) {
  QVEvent event;
  SetFileCopyDestination(event, destination);
  SetFileCopySource(event, source);
  SetFileCopyReportProgress(event, false);
  RunFileCopy(event);
}

void CollectFileCopyEntries(std::vector<FileCopyEntry>& entries, int64_t& total, const QVString& path) {
  if (!FilePathExists(path)) return;
  int32_t parent = static_cast<int32_t>(entries.size());
  FileCopyEntry entry;
  entry.source = std::make_shared<QVString>(path);
  entry.folder = IsFolderPath(path) ? 1 : 0;
  entry.size = entry.folder ? 0 : static_cast<int64_t>(GetFileSize(path));
  total += entry.folder ? 1 : entry.size;
  entries.push_back(entry);
  if (!entry.folder) return;
  QVFilePathEnumerator enumerator(path);
  QVString child;
  while (enumerator.GetNextPath(child)) {
    size_t first = entries.size();
    CollectFileCopyEntries(entries, total, child);
    if (first < entries.size()) entries[first].parent = parent;
  }
}

void CopyFileContents(const QVString& written, const QVString& source, QVData& buffer, int64_t& done) {
  // Opened with the same modes, kinds and locks as file streams would use.
  OpenNativeFile input(source, QVFileHandle::kOpenExisting, QVFileHandle::kAccessRead, 0);
  OpenNativeFile output(written, QVFileHandle::kOpenAlways, QVFileHandle::kAccessWrite,
                        QVFileHandle::kFlagHidden);
  const int64_t length = NativeFileSize(&input.file);
  int64_t copied = CopyInKernel(input.file, output.file, length);
  done += copied;
  // The rest (all of it where the kernel cannot copy between these files) goes through
  // the buffer, whose short reads and writes name the file that failed.
  uint8_t* bytes = buffer.GetWritableBuffer();
  while (copied < length) {
    const int32_t count = static_cast<int32_t>(std::min<int64_t>(length - copied, buffer.GetSize()));
    if (NativeFileRead(&input.file, bytes, count) != count) ThrowQVFileException(100, source);
    if (NativeFileWrite(&output.file, bytes, count) != count) ThrowQVFileException(101, written);
    copied += count;
    done += count;
  }
}

void RollBackFileCopy(std::vector<FileCopyEntry>& entries) {
  for (size_t i = entries.size(); i-- > 0;) {
    FileCopyEntry& entry = entries[i];
    if (!IsSet(entry.written)) continue;
    if (FilePathExists(*entry.written)) DeleteFilePath(*entry.written);
    entry.written.reset();
  }
}

void RunFileCopy(QVEvent& event) {
  SFileCopyParameter parameter = ReadParameter(event);
  QVString destinationRoot = Text(parameter.destination);
  QVString sourceRoot = Text(parameter.source);
  std::vector<FileCopyEntry> entries;
  try {
    int64_t total = 0;
    CollectFileCopyEntries(entries, total, sourceRoot);
    QVData buffer;
    buffer.SetSize(kBufferSize);
    int64_t done = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
      FileCopyEntry& entry = entries[i];
      entry.destination = std::make_shared<QVString>(
          entry.parent < 0
              ? destinationRoot
              : ChildPath(*entries[static_cast<size_t>(entry.parent)].destination, *entry.source));
      CopyEntry(entries, i, buffer, done);
    }
    Finalise(entries);
  } catch (...) {
    try {
      RollBackFileCopy(entries);
    } catch (...) {
      // The first failure is the one the caller must see.
    }
    throw;
  }
}

}  // namespace Quivane
