#pragma once

#include <exception>
#include <memory>

#include "foundation/QVExportStream.h"
#include "foundation/QVFileStream.h"

namespace Quivane {

class QVString;

// The handle a plug-in writes a file through: the file opened for writing and a buffered
// writer over it. Plug-in code must never see an exception, so the stream services run
// each operation through Run: a failure is kept here and noted for the running plug-in
// call, which reports it when the plug-in returns (RethrowPlugInFailure); from then on the
// handle does nothing.
class QVWrapExportStream {
 public:
  // Opens (creating when missing, emptying when not) the file at the path; throws the
  // file failure when it cannot be opened.
  explicit QVWrapExportStream(const QVString& path);
  virtual ~QVWrapExportStream();

  QVWrapExportStream(const QVWrapExportStream&) = delete;
  QVWrapExportStream& operator=(const QVWrapExportStream&) = delete;

  // `fallback` once the handle failed or when `operation` throws; else its result.
  template <class Result, class Operation>
  Result Run(Result fallback, Operation operation) noexcept {
    if (m_failure) return fallback;
    try {
      return operation(*m_writer);
    } catch (...) {
      KeepFailure(std::current_exception());
      return fallback;
    }
  }
  bool HasFailed() const { return m_failure != nullptr; }

  // Raises the first failure a stream handle kept on this thread since the last call and
  // forgets it; nothing when there was none. The host calls it when a plug-in call returns.
  static void RethrowPlugInFailure();

 private:
  void KeepFailure(std::exception_ptr failure) noexcept;

  std::shared_ptr<QVFileStream> m_file;
  std::shared_ptr<QVExportStream> m_writer;
  std::exception_ptr m_failure;
};

}  // namespace Quivane
