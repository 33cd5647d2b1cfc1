#include "foundation/swap/QVSwapFile.h"

#include <mutex>

namespace Quivane {

namespace {

std::mutex& CreatorLock() {
  static std::mutex lock;
  return lock;
}

QVSwapFile::Creator& InstalledCreator() {
  static QVSwapFile::Creator creator;
  return creator;
}

}  // namespace

std::shared_ptr<QVSwapFile> QVSwapFile::Create(const QVSwapFolderList& folders, int64_t granularity,
                                               int64_t growthBytes, int64_t maximumBytes,
                                               const QVString& folderName) {
  Creator creator;
  {
    std::lock_guard<std::mutex> lock(CreatorLock());
    creator = InstalledCreator();
  }
  if (!creator) return {};
  return creator(folders, granularity, growthBytes, maximumBytes, folderName);
}

void QVSwapFile::SetCreator(Creator creator) {
  std::lock_guard<std::mutex> lock(CreatorLock());
  InstalledCreator() = std::move(creator);
}

bool QVSwapFile::HasCreator() {
  std::lock_guard<std::mutex> lock(CreatorLock());
  return static_cast<bool>(InstalledCreator());
}

QVSwapFile::~QVSwapFile() = default;

}  // namespace Quivane
