#pragma once

#include <cstdint>

namespace Quivane {

// A pen tablet context the platform layer opened. The platform owns it (one process-wide
// object per kind); holders only refer to it.
class QVDigitizerContext {
 public:
  virtual ~QVDigitizerContext() = default;
  virtual int32_t Close() = 0;
  // What a refresh does is the context kind's own business.
  virtual int32_t Refresh() = 0;
};

// The pen tablet side of the platform layer, as the digitizer context holder sees it.
class QVDigitizerPlatform {
 public:
  virtual ~QVDigitizerPlatform() = default;
  // The context that fits the tablet interface setting and the system; null when none
  // does. May throw.
  virtual QVDigitizerContext* OpenContext(int32_t tabletInterfaceKind) = 0;
  // Destroys the process-wide contexts of every kind, so the next open gets fresh ones.
  virtual void DestroyContexts() = 0;
};

}  // namespace Quivane
