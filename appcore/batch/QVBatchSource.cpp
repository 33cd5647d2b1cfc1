#include "appcore/batch/QVBatchSource.h"

namespace Quivane {

std::shared_ptr<QVBatchSource> QVBatchSource::Create(const std::shared_ptr<QVCanvas>& canvas) {
  return std::make_shared<QVBatchSource>(
      std::make_shared<SBatchSourceByCanvas>(SBatchSourceByCanvas{canvas}));
}

}  // namespace Quivane
