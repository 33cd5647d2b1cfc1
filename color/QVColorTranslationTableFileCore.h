#pragma once

#include <boost/interprocess/file_mapping.hpp>
#include <boost/interprocess/mapped_region.hpp>
#include <cstdint>
#include <memory>

#include "foundation/QVString.h"

namespace Quivane {

// The entries of a colour translation table in a file of the colour work folder, mapped
// into memory, so that the system pages the array in and out as colours are met.
class QVColorTranslationTableFileCore {
 public:
  virtual ~QVColorTranslationTableFileCore() = default;

  // Makes the file when the core has none yet: "iccColorTranslation_<hex counter>.table",
  // the first free name in the colour work folder, sized to `size` bytes (so all zero),
  // and reports its path in `path`. Then maps [0, size) read-write; a file the core did
  // not just make is cleared. 1 when mapped. Throws: QVException 2 when the colour work
  // folder is not registered; the mapping library's exception when the file cannot be
  // mapped (no region is kept then); QVFileException 103 when the file cannot be sized.
  int32_t Open(int64_t size, QVString& path);
  // The mapped entries; null without a region.
  uint8_t* GetEntries() const { return static_cast<uint8_t*>(m_region.get_address()); }

 private:
  bool MakeFile(int64_t size);

  QVString m_path;
  boost::interprocess::mapped_region m_region;
  std::unique_ptr<boost::interprocess::file_mapping> m_mapping;
};

}  // namespace Quivane
