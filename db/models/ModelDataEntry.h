#pragma once

#include <memory>
#include <vector>

#include "db/models/ModelDataFile.h"
#include "foundation/QVData.h"
#include "foundation/QVString.h"

namespace Quivane {

// One stored model: the main file that the 3D engine loads and the files it references
// (textures, object files of a scene), in the order they were added. Names are normalised
// paths.
struct ModelDataEntry {
  QVString name;
  std::shared_ptr<QVData> data;
  std::vector<ModelDataFile> attachments;
};

}  // namespace Quivane
