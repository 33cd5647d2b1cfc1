#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/QVString.h"

namespace Quivane {

// One node of the material browser's tag cloud tree.
struct STagCloudListDBItem {
  std::shared_ptr<const QVString> title;  // absent for none
  uint32_t isRoot = 0;
  uint32_t isEditable = 0;
  uint32_t isSystem = 0;
  std::shared_ptr<const QVString> iconId;  // absent for none
  std::vector<std::shared_ptr<STagCloudListDBItem>> children;
};

}  // namespace Quivane
