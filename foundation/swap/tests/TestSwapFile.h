#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "foundation/QVAllocException.h"
#include "foundation/QVFileHandle.h"
#include "foundation/swap/QVSwapFile.h"
#include "foundation/swap/QVSwapMemoryBlockCollector.h"

namespace Quivane {

// A one-segment swap file over a temporary file: extents are handed out one after the
// other and never reused, which keeps the tests' expectations simple.
class TestSwapFile : public QVSwapFile {
 public:
  TestSwapFile() {
    char path[] = "/tmp/qvswaptestXXXXXX";
    const int descriptor = mkstemp(path);
    if (descriptor >= 0) close(descriptor);
    m_handle = std::make_unique<QVFileHandle>(
        QVString(path), QVFileHandle::kOpenExisting, QVFileHandle::kAccessReadWrite,
        QVFileHandle::kFlagRandomAccess | QVFileHandle::kFlagDeleteOnClose);
  }

  void AssignExtent(QVSwapMemoryBlockCollector* collector) override {
    std::lock_guard<std::mutex> lock(m_lock);
    if (collector->HasExtent()) return;
    collector->SetExtent({1, m_end, collector->GetByteSize()});
    m_end += collector->GetByteSize();
    ++assigned;
  }
  void ReleaseExtent(QVSwapMemoryBlockCollector* collector) override {
    std::lock_guard<std::mutex> lock(m_lock);
    if (!collector->HasLockedSlot() && collector->TakeExtent().IsPresent()) ++released;
  }
  void ReadCollector(QVSwapMemoryBlockCollector* collector) override {
    std::lock_guard<std::mutex> lock(m_lock);
    if (failReads || !collector->ReadFromFile(*m_handle)) {
      ThrowQVAllocException(100, collector->GetByteSize());
    }
  }
  void WriteCollector(QVSwapMemoryBlockCollector* collector) override {
    std::lock_guard<std::mutex> lock(m_lock);
    if (failWrites) ThrowQVAllocException(101, collector->GetByteSize());
    ++writes;
    if (!collector->WriteToFile(*m_handle)) ThrowQVAllocException(101, collector->GetByteSize());
  }

  std::atomic<bool> failReads{false};
  std::atomic<bool> failWrites{false};
  std::atomic<int> assigned{0};
  std::atomic<int> released{0};
  std::atomic<int> writes{0};

 private:
  std::mutex m_lock;
  std::unique_ptr<QVFileHandle> m_handle;
  int64_t m_end = 0;
};

// Installs a maker of TestSwapFile for the scope and remembers the file it made.
class ScopedTestSwapFileCreator {
 public:
  ScopedTestSwapFileCreator() {
    QVSwapFile::SetCreator([this](const QVSwapFolderList&, int64_t, int64_t, int64_t, const QVString&) {
      file = std::make_shared<TestSwapFile>();
      return file;
    });
  }
  ~ScopedTestSwapFileCreator() { QVSwapFile::SetCreator(nullptr); }

  std::shared_ptr<TestSwapFile> file;
};

}  // namespace Quivane
