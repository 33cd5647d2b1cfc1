#include "foundation/swap/QVSegmentedSwapFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

#include "foundation/QVAllocException.h"
#include "foundation/QVAutoCriticalSection.h"
#include "foundation/QVData.h"
#include "foundation/QVFileException.h"
#include "foundation/QVTextEncoding.h"
#include "foundation/swap/QVSwapFileSegment.h"
#include "foundation/swap/QVSwapMemoryBlockCollector.h"
#include "foundation/swap/QVSwapMemoryMappedFileHandle.h"
#include "foundation/swap/QVSwapMemoryStatus.h"

namespace Quivane {

namespace {

constexpr const char* kWorkFolderName = "2E709EF9-7475-45ee-8CCC-0C6212635299";
constexpr const char* kSegmentBase = "SWP";
constexpr int16_t kReadFailure = 100;
constexpr int16_t kWriteFailure = 101;
constexpr int16_t kNoSwapSpace = 500;
constexpr int16_t kNotAFolder = 200;
constexpr uint32_t kMaximumCounter = 0xFFFFFF;

std::string ToNative(const QVString& text) {
  QVData bytes;
  QVTextEncoding::ToUTF8(bytes, text);
  return std::string(reinterpret_cast<const char*>(bytes.GetBuffer()), static_cast<size_t>(bytes.GetSize()));
}

QVString FromNative(const std::string& text) {
  QVString result;
  QVTextEncoding::FromUTF8(result, reinterpret_cast<const uint8_t*>(text.data()),
                           static_cast<int32_t>(text.size()));
  return result;
}

std::string Join(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// A folder that only this user can enter: made with mode 0700 when missing, refused when
// it is a link, someone else's, or open to others.
bool EnsurePrivateFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == geteuid() &&
         (status.st_mode & 077) == 0;
}

int64_t FreeSpace(const std::string& path) {
  struct statvfs status {};
  if (statvfs(path.c_str(), &status) != 0) return 0;
  return static_cast<int64_t>(status.f_bavail) * static_cast<int64_t>(status.f_frsize);
}

// "SWP_" (any case) and a hexadecimal number, blanks around it, one minus sign and one
// radix point allowed as the number parser of the path functions allows them.
bool IsSegmentName(const std::string& name) {
  const std::string prefix = std::string(kSegmentBase) + "_";
  if (name.size() <= prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(name[i])) != prefix[i]) return false;
  }
  size_t i = prefix.size();
  auto skipBlanks = [&] {
    while (i < name.size() && name[i] == ' ') ++i;
  };
  skipBlanks();
  if (i < name.size() && name[i] == '-') ++i;
  bool digits = false;
  bool point = false;
  for (; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (std::isxdigit(c)) {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  skipBlanks();
  return digits && i == name.size();
}

void RemoveIfUnheld(const std::string& path) {
  const int descriptor = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return;
  // A live run holds its segments locked; such a file is not stale.
  if (flock(descriptor, LOCK_EX | LOCK_NB) == 0) unlink(path.c_str());
  close(descriptor);
}

}  // namespace

QVString GetSwapWorkFolder(const QVString& folder, const QVString& folderName) {
  const std::string work = Join(ToNative(folder), kWorkFolderName);
  const std::string result = Join(work, ToNative(folderName));
  if (!EnsurePrivateFolder(work) || !EnsurePrivateFolder(result)) {
    ThrowQVFileException(kNotAFolder, FromNative(result));
  }
  return FromNative(result);
}

QVSwapFolderList GetDefaultSwapFolders() {
  auto folders = std::make_shared<std::vector<std::shared_ptr<QVString>>>();
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') folders->push_back(std::make_shared<QVString>(FromNative(home)));
  return folders;
}

void RemoveStaleSwapFiles(const QVSwapFolderList& folders, const QVString& folderName) {
  if (!folders) return;
  for (const auto& folder : *folders) {
    if (!folder) continue;
    std::string work;
    try {
      work = ToNative(GetSwapWorkFolder(*folder, folderName));
    } catch (const QVException&) {
      continue;
    }
    DIR* listing = opendir(work.c_str());
    if (listing == nullptr) continue;
    while (const dirent* entry = readdir(listing)) {
      const std::string path = Join(work, entry->d_name);
      struct stat status {};
      if (IsSegmentName(entry->d_name) && lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
        RemoveIfUnheld(path);
      }
    }
    closedir(listing);
  }
}

std::shared_ptr<QVSwapFile> QVSegmentedSwapFile::Create(const QVSwapFolderList& folders, int64_t granularity,
                                                        int64_t growthBytes, int64_t maximumBytes,
                                                        const QVString& folderName) {
  auto file =
      std::make_shared<QVSegmentedSwapFile>(folders, granularity, growthBytes, maximumBytes, folderName);
  if (!file->AcquireSegment(file->m_growthBytes)) return {};
  return file;
}

void QVSegmentedSwapFile::Install() { QVSwapFile::SetCreator(&QVSegmentedSwapFile::Create); }

QVSegmentedSwapFile::QVSegmentedSwapFile(const QVSwapFolderList& folders, int64_t granularity,
                                         int64_t growthBytes, int64_t maximumBytes,
                                         const QVString& folderName)
    : m_folders(folders),
      m_granularity(AlignUpToMultiple(std::max<int64_t>(granularity, 1), kBlockStep)),
      m_folderName(folderName) {
  int64_t maximum = AlignUpToMultiple(AlignUpToMultiple(maximumBytes, kBlockStep), m_granularity);
  if (maximum > maximumBytes) maximum -= m_granularity;
  m_maximumBytes = maximum;
  m_growthBytes =
      std::min(AlignUpToMultiple(AlignUpToMultiple(growthBytes, kBlockStep), m_granularity), m_maximumBytes);
}

QVSegmentedSwapFile::~QVSegmentedSwapFile() = default;

std::shared_ptr<QVSwapFileSegment> QVSegmentedSwapFile::AcquireSegment(int64_t bytes) {
  QVAutoCriticalSection lock(&m_lock);
  const int64_t needed = AlignUpToMultiple(std::max<int64_t>(bytes, 1), m_granularity);
  for (const auto& [id, segment] : m_segments) {
    if (segment->HasFreeExtent(needed)) return segment;
  }
  const int64_t step = kGrowthRequests * needed;
  for (const auto& [id, segment] : m_segments) {
    const std::string native = ToNative(segment->GetPath());
    const std::string folder = native.substr(0, native.find_last_of('/') + 1);
    if (step + segment->GetFileSize() <= m_maximumBytes && FreeSpace(folder) > kFreeSpaceReserve &&
        segment->Grow(step, 1)) {
      return segment;
    }
  }
  if (!m_folders) return {};
  const int64_t first = std::max(needed, m_growthBytes);
  for (const auto& folder : *m_folders) {
    if (!folder || FreeSpace(ToNative(*folder)) <= first + kFreeSpaceReserve) continue;
    auto segment = MakeSegment(*folder, first);
    if (!segment) continue;
    segment->SetId(++m_lastSegmentId);
    m_segments.emplace(segment->GetId(), segment);
    return segment;
  }
  return {};
}

std::shared_ptr<QVSwapFileSegment> QVSegmentedSwapFile::MakeSegment(const QVString& folder, int64_t bytes) {
  const std::string work = ToNative(GetSwapWorkFolder(folder, m_folderName));
  // The first free counter; a name another process takes meanwhile makes the exclusive
  // creation fail, and the next counter is tried.
  for (uint32_t counter = 0; counter <= kMaximumCounter; ++counter) {
    char name[16];
    std::snprintf(name, sizeof name, "%s_%X", kSegmentBase, counter);
    const std::string path = Join(work, name);
    struct stat status {};
    if (lstat(path.c_str(), &status) == 0) continue;
    auto segment = std::make_shared<QVSwapFileSegment>(FromNative(path));
    if (segment->GetPath().GetLength() == 0) {
      if (errno == EEXIST) continue;
      return {};
    }
    if (!segment->Grow(bytes, 1)) return {};
    return segment;
  }
  ThrowQVFileException(kNotAFolder, FromNative(work));
}

std::shared_ptr<QVSwapFileSegment> QVSegmentedSwapFile::FindSegment(uint32_t id) const {
  const auto found = m_segments.find(id);
  return found == m_segments.end() ? nullptr : found->second;
}

void QVSegmentedSwapFile::AssignExtent(QVSwapMemoryBlockCollector* collector) {
  QVAutoCriticalSection lock(&m_lock);
  if (collector->HasExtent()) return;
  const int64_t bytes = collector->GetByteSize();
  const auto segment = AcquireSegment(bytes);
  if (!segment || !segment->AllocateExtent(collector, bytes)) {
    ThrowQVAllocException(kNoSwapSpace, bytes);
  }
}

void QVSegmentedSwapFile::ReleaseExtent(QVSwapMemoryBlockCollector* collector) {
  QVAutoCriticalSection lock(&m_lock);
  if (collector->HasLockedSlot() || !collector->HasExtent()) return;
  if (const auto segment = FindSegment(collector->GetExtent().segmentId)) {
    segment->ReleaseCollectorExtent(collector);
  }
}

void QVSegmentedSwapFile::ReadCollector(QVSwapMemoryBlockCollector* collector) {
  QVAutoCriticalSection lock(&m_lock);
  const auto segment = FindSegment(collector->GetExtent().segmentId);
  if (!segment) return;
  if (!collector->ReadFromFile(*segment->GetHandle())) {
    ThrowQVAllocException(kReadFailure, collector->GetByteSize());
  }
}

void QVSegmentedSwapFile::WriteCollector(QVSwapMemoryBlockCollector* collector) {
  QVAutoCriticalSection lock(&m_lock);
  const auto segment = FindSegment(collector->GetExtent().segmentId);
  if (!segment) return;
  if (!collector->WriteToFile(*segment->GetHandle())) {
    ThrowQVAllocException(kWriteFailure, collector->GetByteSize());
  }
}

std::map<uint32_t, std::shared_ptr<QVSwapFileSegment>> QVSegmentedSwapFile::GetSegments() const {
  QVAutoCriticalSection lock(&m_lock);
  return m_segments;
}

}  // namespace Quivane
