#pragma once

#include <memory>

#include "foundation/QVFileStream.h"

namespace Quivane {

// The output a plug-in writes an export to; the export stream services write through it.
class QVPlugInExportStream {
 public:
  explicit QVPlugInExportStream(std::shared_ptr<QVFileStream> stream) : m_stream(std::move(stream)) {}
  virtual ~QVPlugInExportStream() = default;

  QVFileStream& GetStream() { return *m_stream; }

 private:
  std::shared_ptr<QVFileStream> m_stream;
};

}  // namespace Quivane
