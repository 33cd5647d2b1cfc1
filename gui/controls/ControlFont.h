#pragma once

#include <memory>

#include "foundation/QVNamedIdentifier.h"

namespace Quivane {

class QVFont;

// The font kind of control captions: the interface's default font.
extern const QVNamedIdentifier& kControlFont;

// The caption font of the controls; null when the font manager does not hold it (before
// start-up or after shutdown), so the controls then draw and measure no caption.
std::shared_ptr<QVFont> FindControlFont();

}  // namespace Quivane
