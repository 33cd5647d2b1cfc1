#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/pen/QVPenDeviceSource.h"

namespace Quivane::Legacy {

// The pen devices of the X input extension: slave pointers with an absolute pressure
// valuator. Their events are selected on the root window, so they arrive whatever window the
// pen is over; each becomes a device record carrying every valuator's latest value.
class X11PenDevices : public QVPenDeviceSource {
 public:
  // Null when the server lacks version 2.2 of the extension.
  static std::unique_ptr<X11PenDevices> Open(Display* display);

  std::vector<SPenDevice> ListPenDevices() override;
  void SelectDevice(int32_t deviceId, bool on) override;

  // True when the event is an input-extension event of a selected device; record then
  // holds it. The cookie's data must have been fetched.
  bool TranslateEvent(const XGenericEventCookie& cookie, SPenDeviceRecord& record);

 private:
  // Where each axis sits among the device's valuators; -1 when absent.
  struct SAxisSlots {
    int x = -1;
    int y = -1;
    int pressure = -1;
    int tiltX = -1;
    int tiltY = -1;
    int wheel = -1;
  };
  struct SDeviceState {
    SAxisSlots slots;
    std::vector<double> values;  // the latest value of each valuator
  };

  X11PenDevices(Display* display, int opcode);

  Display* m_display;
  int m_opcode;
  std::map<int32_t, SDeviceState> m_devices;  // the listed pen devices
  std::map<int32_t, bool> m_selected;
};

}  // namespace Quivane::Legacy
