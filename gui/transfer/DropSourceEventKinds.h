#pragma once

#include <cstdint>

#include "foundation/QVNamedIdentifier.h"

namespace Quivane {

// The events a drag source hears while the program's own drag runs; each carries an
// SDropSourceRecord under DropSourceEventParameterKey.
extern const QVNamedIdentifier DropSourceDragging;
extern const QVNamedIdentifier DropSourceQueryContinue;
extern const QVNamedIdentifier DropSourceGiveFeedback;
extern const QVNamedIdentifier DropSourceEventParameterKey;

bool IsDropSourceEventType(int32_t kind);

}  // namespace Quivane
