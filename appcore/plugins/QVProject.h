#pragma once

namespace Quivane {

// A multi-page project as the plug-in host passes it on; the document model implements it.
class QVProject {
 public:
  virtual ~QVProject() = default;
};

}  // namespace Quivane
