#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Quivane::Legacy {

// One valuator of an input device: its range; absent when the device has no such axis.
struct SPenDeviceAxis {
  bool present = false;
  double minimum = 0.0;
  double maximum = 0.0;
};

// A pointer device that reports pressure, as the system lists it.
struct SPenDevice {
  int32_t id = 0;
  std::string name;
  SPenDeviceAxis x;
  SPenDeviceAxis y;
  SPenDeviceAxis pressure;
  SPenDeviceAxis tiltX;  // degrees
  SPenDeviceAxis tiltY;
  SPenDeviceAxis wheel;  // the barrel rotation of an art pen
  // The driver reports proximity itself; otherwise entering range is inferred from pressure.
  bool reportsProximity = false;
};

// One event of such a device: a motion or button change with all valuators, or a proximity
// change (only its kind, device and time count).
struct SPenDeviceRecord {
  enum Kind { kMotion, kProximityIn, kProximityOut };
  Kind kind = kMotion;
  int32_t deviceId = 0;
  double rootX = 0.0;  // the pointer position the system computed, with its fraction
  double rootY = 0.0;
  double x = 0.0;  // raw valuators in device units
  double y = 0.0;
  double pressure = 0.0;
  double tiltX = 0.0;
  double tiltY = 0.0;
  double wheel = 0.0;
  uint32_t buttons = 0;
  uint32_t time = 0;  // milliseconds
};

// Where the pen devices come from: the X input extension in the program, a script in tests.
class QVPenDeviceSource {
 public:
  virtual ~QVPenDeviceSource() = default;
  virtual std::vector<SPenDevice> ListPenDevices() = 0;
  // Starts or stops delivery of the device's events.
  virtual void SelectDevice(int32_t deviceId, bool on) = 0;
};

}  // namespace Quivane::Legacy
