#include "appcore/QVAutoModalMode.h"

#include "appcore/QVModalMode.h"

namespace Quivane {

QVAutoModalMode::QVAutoModalMode(QVModalMode& mode) : m_mode(&mode) { m_mode->Activate(); }

QVAutoModalMode::~QVAutoModalMode() {
  try {
    m_mode->Unlink();
  } catch (...) {
    // The guard often ends during unwinding; a throwing handler of the change
    // notification must not end the program. The mode has left the stack already.
  }
}

}  // namespace Quivane
