#pragma once

#include <memory>

#include "foundation/QVData.h"
#include "foundation/QVString.h"

namespace Quivane {

// One file kept in the model store: its path in the store's normalised form
// ("RootFolder\models\car\car.obj") and its bytes.
struct ModelDataFile {
  QVString name;
  std::shared_ptr<QVData> data;
};

}  // namespace Quivane
