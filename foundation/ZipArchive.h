#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/QVData.h"
#include "foundation/QVString.h"

namespace Quivane {

class QVEvent;
class QVExportStream;

// Packs a file or a folder tree into a ZIP archive (deflate, UTF-8 names, no ZIP64).
// The arguments travel in a QVEvent as one SZipParameter, as a background job's would.
// The archive is written under a temporary name and replaces the target only when it
// is complete; a failed run leaves the target as it was.

struct SZipParameter {
  std::shared_ptr<QVString> archivePath;
  std::shared_ptr<QVString> sourcePath;
  std::shared_ptr<std::vector<std::shared_ptr<QVString>>> sourceList;
  int32_t reportProgress = 0;
  int32_t stage = 0;
  uint64_t total = 0;
  uint64_t done = 0;
};

struct ZipEntry {
  std::shared_ptr<QVString> path;
  int32_t folder = 0;
  int32_t size = 0;
  std::shared_ptr<QVData> name;
  uint16_t versionNeeded = 20;
  uint16_t flags = 0x0800;
  uint16_t method = 0;
  uint16_t time = 0;
  uint16_t date = 0;
  uint32_t crc32 = 0;
  uint32_t compressedSize = 0;
  uint32_t localHeaderOffset = 0;
  uint32_t centralHeaderOffset = 0;
};

void SetZipArchivePath(QVEvent& event, const QVString& path);
void GetZipArchivePath(const QVEvent& event, QVString& out);
void SetZipSourcePath(QVEvent& event, const QVString& path);
void GetZipSourcePath(const QVEvent& event, QVString& out);
// Gives the stored list itself (created empty on first use), so callers fill it in place.
std::shared_ptr<std::vector<std::shared_ptr<QVString>>> GetZipSourceList(QVEvent& event);
void SetZipReportProgress(QVEvent& event, bool report);
bool IsZipReportProgress(const QVEvent& event);

// Writes the archive at `archivePath` holding the file or folder at `sourcePath`.
void ZipFilePath(const QVString& archivePath, const QVString& sourcePath);

// QVException 1 for an oversized file, an archive past 4 GiB or 65,535 members, a source
// outside the base folder or a deflate failure; QVFileException 303 when no source is
// given; file and stream failures as the file layer raises them.
void RunZipArchive(QVEvent& event);

// Appends the entries of `path`, a folder before its contents; nothing when nothing
// exists there. QVException 1 for a file of 2^31 bytes or more.
void CollectZipEntries(std::vector<ZipEntry>& entries, const QVString& path);

// Returns the archive position of the header's CRC-32 field.
int64_t WriteZipLocalHeader(QVExportStream& output, const ZipEntry& entry);

// The CRC-32 of ZIP (reflected, initial all ones, final inversion), continued from `crc`.
uint32_t UpdateZipCrc32(uint32_t crc, const uint8_t* bytes, size_t count);

}  // namespace Quivane
