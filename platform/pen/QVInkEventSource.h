#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Quivane::Legacy {

class QVLegacyInkEvents;

// A tablet as the ink platform describes it: its id and the ranges of its packet values.
// Both pressure bounds are 0 when it reports no pressure.
struct SInkTablet {
  std::string plugAndPlayId;
  int32_t xMinimum = 0;
  int32_t xMaximum = 0;
  float xResolution = 0.0f;
  int32_t yMinimum = 0;
  int32_t yMaximum = 0;
  float yResolution = 0.0f;
  int32_t pressureMinimum = 0;
  int32_t pressureMaximum = 0;
};

// The platform that collects ink and calls the event sink on a thread of its own. No Linux
// system offers one; tests stand a scripted one in its place.
class QVInkEventSource {
 public:
  virtual ~QVInkEventSource() = default;
  virtual bool IsTabletPC() const = 0;
  virtual std::vector<SInkTablet> ListTablets() = 0;
  // Starts calling the sink's handlers; false when the platform refuses.
  virtual bool Connect(QVLegacyInkEvents& sink) = 0;
  virtual void Disconnect() = 0;
};

}  // namespace Quivane::Legacy
