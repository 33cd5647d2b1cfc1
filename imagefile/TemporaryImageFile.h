#pragma once

#include "foundation/QVString.h"

namespace Quivane {

// A file "Image_<hex counter>" in the system's temporary folder for a codec that works on
// a named file: the name is reserved (created empty) on construction so no other caller
// takes it, and the file is removed on destruction, whatever happened in between.
class TemporaryImageFile {
 public:
  // QVFileException of the unique name when no file can be reserved.
  TemporaryImageFile();
  ~TemporaryImageFile();

  TemporaryImageFile(const TemporaryImageFile&) = delete;
  TemporaryImageFile& operator=(const TemporaryImageFile&) = delete;

  const QVString& GetPath() const { return m_path; }

 private:
  QVString m_path;
};

}  // namespace Quivane
