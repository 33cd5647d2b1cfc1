#pragma once

#include <stdlib.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/QVException.h"

namespace Quivane {

// Readers of database files take a path: the input goes to a private temporary file, `read`
// gets its path and the file goes away again. Damaged files are refused with the framework's
// exception, which is the expected answer here.
template <typename Read>
void ReadThroughTemporaryFile(const char* name, const uint8_t* data, size_t size, Read read) {
  std::string path = std::string("/tmp/fuzz-") + name + "-XXXXXX";
  const int fd = mkstemp(path.data());
  if (fd < 0) return;
  const bool written = size == 0 || write(fd, data, size) == static_cast<ssize_t>(size);
  close(fd);
  if (written) {
    try {
      read(path);
    } catch (const QVException&) {
    }
  }
  unlink(path.c_str());
}

}  // namespace Quivane
