#include "foundation/ZipArchive.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <mutex>

#include "appcore/QVEvent.h"
#include "foundation/QVException.h"
#include "foundation/QVExportStream.h"
#include "foundation/QVFileException.h"
#include "foundation/QVFileOperations.h"
#include "foundation/QVFilePath.h"
#include "foundation/QVFilePathEnumerator.h"
#include "foundation/QVFileStream.h"
#include "foundation/QVFileSystem.h"
#include "foundation/QVImportStream.h"
#include "foundation/QVNamedIdentifier.h"
#include "foundation/QVTemporaryFilePath.h"
#include "foundation/QVTextEncoding.h"

namespace Quivane {
namespace {

const QVNamedIdentifier kZipParameterKey("", "", 0);

constexpr int32_t kSliceSize = 1048576;
constexpr int64_t kMaxMemberSize = 0x7FFFFFFF;
// Without ZIP64 records every size, position and count must fit its 32- or 16-bit field.
constexpr uint64_t kMaxArchiveSize = 0xFFFFFFFFull;
constexpr size_t kMaxMembers = 0xFFFF;
constexpr int32_t kEndRecordSize = 22;

std::array<uint32_t, 256> g_crcTable;
std::once_flag g_crcTableOnce;

void BuildCrcTable() {
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
    g_crcTable[n] = c;
  }
}

SZipParameter ReadParameter(const QVEvent& event) {
  SZipParameter parameter;
  event.GetValue(kZipParameterKey.GetID(), parameter);
  return parameter;
}

void StoreParameter(QVEvent& event, const SZipParameter& parameter) {
  event.SetValue(kZipParameterKey.GetID(), parameter);
}

void CheckArchiveLimit(uint64_t position) {
  if (position > kMaxArchiveSize) ThrowQVException(1);
}

// Releases the deflate stream however the run ends.
class DeflateStream {
 public:
  DeflateStream() {
    if (deflateInit2(&m_stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
      ThrowQVException(1);
    }
  }
  ~DeflateStream() { deflateEnd(&m_stream); }
  DeflateStream(const DeflateStream&) = delete;
  DeflateStream& operator=(const DeflateStream&) = delete;
  z_stream& Get() { return m_stream; }

 private:
  z_stream m_stream{};
};

// The member name: the path relative to the base folder without its leading "./",
// in slash form and UTF-8, with a final "/" for a folder. A path that does not lie
// below the base folder would give a name that climbs out of the extraction folder.
void FormZipName(ZipEntry& entry, const QVString& baseFolder) {
  QVString relative;
  if (!MakeRelativePath(relative, *entry.path, baseFolder)) ThrowQVException(1);
  QVString slashed;
  BackslashToSlash(slashed, relative);
  std::u16string_view view = slashed.View();
  if (view.substr(0, 2) != u"./" || view.size() <= 2) ThrowQVException(1);
  std::u16string name(view.substr(2));
  for (size_t start = 0; start <= name.size();) {
    size_t end = std::min(name.find(u'/', start), name.size());
    std::u16string_view part = std::u16string_view(name).substr(start, end - start);
    if (part == u".." || part == u"." || part.empty()) ThrowQVException(1);
    start = end + 1;
  }
  if (entry.folder) name.push_back(u'/');
  entry.name = std::make_shared<QVData>();
  QVTextEncoding::ToUTF8(*entry.name, name.data(), static_cast<int32_t>(name.size()));
  if (entry.name->GetSize() > 0xFFFF) ThrowQVException(1);
}

// MS-DOS time and date count from 1980 to 2107; times outside are clamped to the ends.
void FormZipTime(ZipEntry& entry) {
  SLocalDateTime creation, access, write;
  GetFileTimes(creation, access, write, *entry.path);
  if (write.year < 1980) write = SLocalDateTime{1980, 1, 1, 0, 0, 0};
  if (write.year > 2107) write = SLocalDateTime{2107, 12, 31, 23, 59, 58};
  entry.time =
      static_cast<uint16_t>((write.hour << 11) | ((write.minute & 0x3F) << 5) | ((write.second / 2) & 0x1F));
  entry.date =
      static_cast<uint16_t>(((write.year - 1980) << 9) | ((write.month & 0xF) << 5) | (write.day & 0x1F));
}

void WriteMemberData(QVExportStream& output, ZipEntry& entry, z_stream& deflater, QVData& input,
                     QVData& compressed) {
  QVFileStream file(*entry.path, 2, 1, 0);
  QVImportStream reader(std::shared_ptr<QVStream>(&file, [](QVStream*) {}));
  int64_t crcPosition = WriteZipLocalHeader(output, entry);
  if (deflateReset(&deflater) != Z_OK) ThrowQVException(1);
  uint8_t* in = input.GetWritableBuffer();
  uint8_t* out = compressed.GetWritableBuffer();
  uint32_t crc = 0;
  uint64_t written = 0;
  int64_t remaining = entry.size;
  while (remaining > 0) {
    int32_t count = static_cast<int32_t>(std::min<int64_t>(kSliceSize, remaining));
    reader.ReadBytes(in, count);
    crc = UpdateZipCrc32(crc, in, static_cast<size_t>(count));
    remaining -= count;
    int flush = remaining == 0 ? Z_FINISH : Z_NO_FLUSH;
    deflater.next_in = in;
    deflater.avail_in = static_cast<uInt>(count);
    int result = Z_OK;
    do {
      deflater.next_out = out;
      deflater.avail_out = kSliceSize;
      result = deflate(&deflater, flush);
      if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) ThrowQVException(1);
      int32_t produced = kSliceSize - static_cast<int32_t>(deflater.avail_out);
      output.WriteBytes(out, produced);
      written += static_cast<uint64_t>(produced);
    } while (deflater.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
  }
  int64_t end = output.GetPosition();
  CheckArchiveLimit(static_cast<uint64_t>(end));
  entry.crc32 = crc;
  entry.compressedSize = static_cast<uint32_t>(written);
  output.SetPosition(crcPosition);
  output.WriteUInt32LE(entry.crc32);
  output.WriteUInt32LE(entry.compressedSize);
  output.SetPosition(end);
}

void WriteCentralRecord(QVExportStream& output, const ZipEntry& entry) {
  output.WriteUInt32LE(0x02014B50);
  output.WriteUInt16LE(20);
  output.WriteUInt16LE(entry.versionNeeded);
  output.WriteUInt16LE(entry.flags);
  output.WriteUInt16LE(entry.method);
  output.WriteUInt16LE(entry.time);
  output.WriteUInt16LE(entry.date);
  output.WriteUInt32LE(entry.crc32);
  output.WriteUInt32LE(entry.compressedSize);
  output.WriteUInt32LE(static_cast<uint32_t>(entry.size));
  output.WriteUInt16LE(static_cast<uint16_t>(entry.name->GetSize()));
  output.WriteUInt16LE(0);
  output.WriteUInt16LE(0);
  output.WriteUInt16LE(0);
  output.WriteUInt16LE(0);
  output.WriteUInt32LE(0);
  output.WriteUInt32LE(entry.localHeaderOffset);
  output.WriteBytes(entry.name->GetBuffer(), entry.name->GetSize());
}

void WriteEndRecord(QVExportStream& output, size_t members, uint32_t directorySize,
                    uint32_t directoryOffset) {
  output.WriteUInt32LE(0x06054B50);
  output.WriteUInt16LE(0);
  output.WriteUInt16LE(0);
  output.WriteUInt16LE(static_cast<uint16_t>(members));
  output.WriteUInt16LE(static_cast<uint16_t>(members));
  output.WriteUInt32LE(directorySize);
  output.WriteUInt32LE(directoryOffset);
  output.WriteUInt16LE(0);
}

void WriteArchive(QVExportStream& output, std::vector<ZipEntry>& entries, const QVString& baseFolder) {
  QVData input, compressed;
  input.SetSize(kSliceSize);
  compressed.SetSize(kSliceSize);
  DeflateStream deflater;
  for (ZipEntry& entry : entries) {
    FormZipName(entry, baseFolder);
    FormZipTime(entry);
    entry.method = (entry.folder || entry.size == 0) ? 0 : 8;
    int64_t position = output.GetPosition();
    CheckArchiveLimit(static_cast<uint64_t>(position));
    entry.localHeaderOffset = static_cast<uint32_t>(position);
    if (entry.method == 0) {
      WriteZipLocalHeader(output, entry);
    } else {
      WriteMemberData(output, entry, deflater.Get(), input, compressed);
    }
  }
  int64_t directoryOffset = output.GetPosition();
  for (ZipEntry& entry : entries) {
    entry.centralHeaderOffset = static_cast<uint32_t>(output.GetPosition());
    WriteCentralRecord(output, entry);
  }
  int64_t directoryEnd = output.GetPosition();
  CheckArchiveLimit(static_cast<uint64_t>(directoryEnd + kEndRecordSize));
  WriteEndRecord(output, entries.size(), static_cast<uint32_t>(directoryEnd - directoryOffset),
                 static_cast<uint32_t>(directoryOffset));
}

}  // namespace

uint32_t UpdateZipCrc32(uint32_t crc, const uint8_t* bytes, size_t count) {
  std::call_once(g_crcTableOnce, BuildCrcTable);
  uint32_t c = ~crc;
  for (size_t i = 0; i < count; ++i) c = g_crcTable[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
  return ~c;
}

void SetZipArchivePath(QVEvent& event, const QVString& path) {
  SZipParameter parameter = ReadParameter(event);
  parameter.archivePath = std::make_shared<QVString>(path);
  StoreParameter(event, parameter);
}

void GetZipArchivePath(const QVEvent& event, QVString& out) {
  SZipParameter parameter = ReadParameter(event);
  out = parameter.archivePath ? *parameter.archivePath : QVString();
}

void SetZipSourcePath(QVEvent& event, const QVString& path) {
  SZipParameter parameter = ReadParameter(event);
  parameter.sourcePath = std::make_shared<QVString>(path);
  StoreParameter(event, parameter);
}

void GetZipSourcePath(const QVEvent& event, QVString& out) {
  SZipParameter parameter = ReadParameter(event);
  out = parameter.sourcePath ? *parameter.sourcePath : QVString();
}

std::shared_ptr<std::vector<std::shared_ptr<QVString>>> GetZipSourceList(QVEvent& event) {
  SZipParameter parameter = ReadParameter(event);
  if (!parameter.sourceList) {
    parameter.sourceList = std::make_shared<std::vector<std::shared_ptr<QVString>>>();
    StoreParameter(event, parameter);
  }
  return parameter.sourceList;
}

void SetZipReportProgress(QVEvent& event, bool report) {
  SZipParameter parameter = ReadParameter(event);
  parameter.reportProgress = report ? 1 : 0;
  StoreParameter(event, parameter);
}

bool IsZipReportProgress(const QVEvent& event) { return ReadParameter(event).reportProgress != 0; }

void ZipFilePath(const QVString& archivePath, const QVString& sourcePath) {
  QVEvent event;
  SetZipArchivePath(event, archivePath);
  SetZipSourcePath(event, sourcePath);
  SetZipReportProgress(event, false);
  RunZipArchive(event);
}

void CollectZipEntries(std::vector<ZipEntry>& entries, const QVString& path) {
  if (!FilePathExists(path)) return;
  ZipEntry entry;
  entry.path = std::make_shared<QVString>(path);
  entry.folder = IsFolderPath(path) ? 1 : 0;
  if (!entry.folder) {
    uint64_t size = GetFileSize(path);
    if (size > static_cast<uint64_t>(kMaxMemberSize)) ThrowQVException(1);
    entry.size = static_cast<int32_t>(size);
  }
  entries.push_back(entry);
  if (!entry.folder) return;
  QVFilePathEnumerator enumerator(path);
  QVString child;
  while (enumerator.GetNextPath(child)) CollectZipEntries(entries, child);
}

int64_t WriteZipLocalHeader(QVExportStream& output, const ZipEntry& entry) {
  output.WriteUInt32LE(0x04034B50);
  output.WriteUInt16LE(entry.versionNeeded);
  output.WriteUInt16LE(entry.flags);
  output.WriteUInt16LE(entry.method);
  output.WriteUInt16LE(entry.time);
  output.WriteUInt16LE(entry.date);
  int64_t crcPosition = output.GetPosition();
  output.WriteUInt32LE(entry.crc32);
  output.WriteUInt32LE(entry.compressedSize);
  output.WriteUInt32LE(static_cast<uint32_t>(entry.size));
  output.WriteUInt16LE(static_cast<uint16_t>(entry.name->GetSize()));
  output.WriteUInt16LE(0);
  output.WriteBytes(entry.name->GetBuffer(), entry.name->GetSize());
  return crcPosition;
}

void RunZipArchive(QVEvent& event) {
  SZipParameter parameter = ReadParameter(event);
  QVString archivePath = parameter.archivePath ? *parameter.archivePath : QVString();
  QVString sourcePath = parameter.sourcePath ? *parameter.sourcePath : QVString();
  std::vector<ZipEntry> entries;
  QVString lastSource = sourcePath;
  if (!sourcePath.GetLength() == 0) {
    CollectZipEntries(entries, sourcePath);
  } else if (parameter.sourceList) {
    for (const std::shared_ptr<QVString>& source : *parameter.sourceList) {
      CollectZipEntries(entries, *source);
      lastSource = *source;
    }
  }
  if (entries.size() > kMaxMembers) ThrowQVException(1);

  QVTemporaryFilePath temporary(archivePath);
  {
    auto file = std::make_shared<QVFileStream>(temporary.GetPath(), 3, 2, 0);
    QVExportStream output(file);
    if (lastSource.GetLength() == 0) ThrowQVFileException(303, lastSource);
    QVString baseFolder;
    GetFolderPath(baseFolder, lastSource);
    WriteArchive(output, entries, baseFolder);
    // The destructor would flush too, but could not report a full disk.
    output.Flush();
  }
  temporary.Commit();
}

}  // namespace Quivane
