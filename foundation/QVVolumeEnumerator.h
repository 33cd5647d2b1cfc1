#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/QVString.h"

namespace Quivane {

// Lists the roots of the machine's volumes once. This system has one file tree, so the
// listing holds its root "\" alone.
class QVVolumeEnumerator {
 public:
  QVVolumeEnumerator();
  virtual ~QVVolumeEnumerator();

  bool GetNextVolume(QVString& root);

 private:
  uint32_t m_volumeMask;
  int32_t m_nextIndex = 0;
  std::vector<std::shared_ptr<QVString>> m_roots;
  bool m_done = false;
};

}  // namespace Quivane
