#include "appcore/plugins/QVWrapExportStream.h"

#include <utility>

#include "foundation/QVFileHandle.h"

namespace Quivane {
namespace {

// The failure of the plug-in call running on this thread: plug-in calls run on the thread
// that made them, and only the first failure is reported.
thread_local std::exception_ptr t_plugInFailure;

}  // namespace

QVWrapExportStream::QVWrapExportStream(const QVString& path)
    : m_file(std::make_shared<QVFileStream>(path, QVFileHandle::kOpenAlways, QVFileHandle::kAccessWrite, 0)) {
  // An existing longer file would otherwise keep its old tail after the plug-in's bytes.
  if (m_file->GetLength() > 0) m_file->SetLength(0);
  m_writer = std::make_shared<QVExportStream>(m_file);
}

QVWrapExportStream::~QVWrapExportStream() = default;

void QVWrapExportStream::KeepFailure(std::exception_ptr failure) noexcept {
  m_failure = failure;
  if (!t_plugInFailure) t_plugInFailure = failure;
}

void QVWrapExportStream::RethrowPlugInFailure() {
  std::exception_ptr failure = std::exchange(t_plugInFailure, nullptr);
  if (failure) std::rethrow_exception(failure);
}

}  // namespace Quivane
