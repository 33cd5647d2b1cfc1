#include "foundation/SystemStreamPath.h"

#include <string>

#include "foundation/QVFileException.h"
#include "foundation/QVFilePath.h"
#include "foundation/QVTextEncoding.h"

namespace Quivane {

QVString SystemStreamPath(const QVString& path) {
  std::string system;
  if (!ToSystemPath(system, path)) ThrowQVFileException(103, path);
  QVString out;
  QVTextEncoding::FromUTF8(out, reinterpret_cast<const uint8_t*>(system.data()), static_cast<int32_t>(system.size()));
  return out;
}

}  // namespace Quivane
