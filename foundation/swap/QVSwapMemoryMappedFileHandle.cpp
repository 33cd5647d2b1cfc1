#include "foundation/swap/QVSwapMemoryMappedFileHandle.h"

namespace Quivane {

std::shared_ptr<QVSwapMemoryMappedFileHandle> QVSwapMemoryMappedFileHandle::Open(const QVString& path) {
  return std::make_shared<QVSwapMemoryMappedFileHandle>(path);
}

QVSwapMemoryMappedFileHandle::QVSwapMemoryMappedFileHandle(const QVString& path)
    : QVFileHandle(path, kOpenExisting, kAccessReadWrite, kFlagRandomAccess) {}

QVSwapMemoryMappedFileHandle::~QVSwapMemoryMappedFileHandle() = default;

}  // namespace Quivane
