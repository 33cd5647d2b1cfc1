#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/QVString.h"

namespace Quivane {

// One format a file plug-in reads, as it registered it while initialising.
struct SPlugInFileFilter {
  QVString name;
  // Without the dot.
  QVStringVector extensions;
  // One per extension, in the same order; 0 when the format has none.
  std::vector<int32_t> typeCodes;
  int32_t opensAsProject = 0;
};

using SPlugInFileFilterList = std::vector<std::shared_ptr<SPlugInFileFilter>>;

}  // namespace Quivane
