#include "db/models/WholeFile.h"

#include <cstdint>
#include <limits>

#include "foundation/QVData.h"
#include "foundation/QVException.h"
#include "foundation/QVExportStream.h"
#include "foundation/QVFileHandle.h"
#include "foundation/QVFileStream.h"
#include "foundation/QVString.h"

namespace Quivane {

std::shared_ptr<QVData> ReadWholeFile(const QVString& path) {
  QVFileStream file(path, QVFileHandle::kOpenExisting, QVFileHandle::kAccessSharedRead, 0);
  const int64_t length = file.GetLength();
  if (length > std::numeric_limits<int32_t>::max()) ThrowQVException(2);
  auto data = std::make_shared<QVData>();
  const auto count = static_cast<int32_t>(length);
  file.Read(data->SetSize(count), count);
  return data;
}

void WriteWholeFile(const QVString& path, const QVData& data) {
  auto file = std::make_shared<QVFileStream>(path, QVFileHandle::kOpenAlways, QVFileHandle::kAccessWrite, 0);
  QVExportStream out(file);
  out.WriteBytes(data.GetBuffer(), data.GetSize());
  out.Flush();
  file->SetLength(static_cast<uint64_t>(data.GetSize()));
}

}  // namespace Quivane
