#pragma once

#include "db/QVElement.h"

namespace Quivane {

// The element of a project that holds one canvas. What a canvas asks of it is the element's
// lock query; the project's page tree builds on it.
class QVCanvasNode : public QVElement {
 public:
  using QVElement::QVElement;
};

}  // namespace Quivane
