#pragma once

#include <cstdint>
#include <string>

namespace Quivane {

// One open file of the operating system. Reads and writes go through pread/pwrite at the
// position kept here, so the record alone says where the next transfer lands.
struct SNativeFile {
  int descriptor = -1;
  int64_t position = 0;
  bool readable = false;
  bool writable = false;
  // Removed from the folder when the file is closed (delete-on-close option).
  std::string deleteOnClosePath;
};

// The native file layer. Every function returns 0 or false when given no record or a
// closed one. Open modes, access kinds and flags are those of QVFileHandle.
bool NativeFileOpen(SNativeFile* file, const std::string& utf8Path, int32_t openMode, int32_t accessKind,
                    int32_t flags);
bool NativeFileClose(SNativeFile* file);
int32_t NativeFileWrite(SNativeFile* file, const void* bytes, int32_t count);
int32_t NativeFileRead(SNativeFile* file, void* destination, int32_t count);
// Origin 0 from the start, 2 from the end, any other value from the current position;
// the distance is taken as a signed 64-bit value.
bool NativeFileSeek(SNativeFile* file, uint64_t distance, int32_t origin);
int64_t NativeFileTell(const SNativeFile* file);
// Cuts or extends the file so that it ends at the current position.
bool NativeFileSetEnd(SNativeFile* file);
int64_t NativeFileSize(const SNativeFile* file);

}  // namespace Quivane
