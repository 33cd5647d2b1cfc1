#include "foundation/QVVolumeEnumerator.h"

namespace Quivane {

// One bit per volume, as the listing walks them; bit 0 is the system root.
QVVolumeEnumerator::QVVolumeEnumerator() : m_volumeMask(1) {}

QVVolumeEnumerator::~QVVolumeEnumerator() = default;

bool QVVolumeEnumerator::GetNextVolume(QVString& root) {
  while (!m_done && m_nextIndex < 32) {
    int32_t index = m_nextIndex++;
    if ((m_volumeMask >> index) & 1U) {
      m_roots.push_back(std::make_shared<QVString>(u"\\"));
      root = *m_roots.back();
      return true;
    }
  }
  m_done = true;
  return false;
}

}  // namespace Quivane
