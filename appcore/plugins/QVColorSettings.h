#pragma once

#include <cstdint>

namespace Quivane {

class QVColorManagement;

// A document's colour settings as the plug-in host reads them. The document model
// implements it.
class QVColorSettings {
 public:
  virtual ~QVColorSettings() = default;

  // 6 for the second (CMYK) kind of profile.
  virtual int32_t GetColorKind() const = 0;
  // Sets the engine, intent and the two profiles of a fresh colour management.
  virtual void FillColorManagement(QVColorManagement& colors) const = 0;
};

}  // namespace Quivane
