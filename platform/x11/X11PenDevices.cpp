#include "platform/x11/X11PenDevices.h"

#include <X11/extensions/XInput2.h>

#include <cstring>
#include <memory>

namespace Quivane::Legacy {
namespace {

bool IsLabel(Display* display, Atom label, const char* name) {
  if (label == 0) return false;
  char* text = XGetAtomName(display, label);
  if (text == nullptr) return false;
  const bool same = std::strcmp(text, name) == 0;
  XFree(text);
  return same;
}

double Value(const std::vector<double>& values, int slot) {
  return slot >= 0 && static_cast<size_t>(slot) < values.size() ? values[static_cast<size_t>(slot)] : 0.0;
}

}  // namespace

std::unique_ptr<X11PenDevices> X11PenDevices::Open(Display* display) {
  int opcode = 0, event = 0, error = 0;
  if (display == nullptr || !XQueryExtension(display, "XInputExtension", &opcode, &event, &error))
    return nullptr;
  // The same version the window back end asks for: a server may refuse a second, lower one.
  int major = 2, minor = 4;
  if (XIQueryVersion(display, &major, &minor) != Success || major < 2 || (major == 2 && minor < 2))
    return nullptr;
  return std::unique_ptr<X11PenDevices>(new X11PenDevices(display, opcode));
}

X11PenDevices::X11PenDevices(Display* display, int opcode) : m_display(display), m_opcode(opcode) {}

std::vector<SPenDevice> X11PenDevices::ListPenDevices() {
  std::vector<SPenDevice> pens;
  m_devices.clear();
  int count = 0;
  XIDeviceInfo* infos = XIQueryDevice(m_display, XIAllDevices, &count);
  for (int i = 0; i < count; ++i) {
    const XIDeviceInfo& info = infos[i];
    if (info.use != XISlavePointer) continue;
    SPenDevice pen;
    pen.id = info.deviceid;
    pen.name = info.name;
    SDeviceState state;
    for (int c = 0; c < info.num_classes; ++c) {
      if (info.classes[c]->type != XIValuatorClass) continue;
      const auto* v = reinterpret_cast<const XIValuatorClassInfo*>(info.classes[c]);
      if (v->mode != XIModeAbsolute) continue;
      const SPenDeviceAxis axis{true, v->min, v->max};
      const struct {
        const char* label;
        SPenDeviceAxis* axis;
        int* slot;
      } known[] = {{"Abs X", &pen.x, &state.slots.x},
                   {"Abs Y", &pen.y, &state.slots.y},
                   {"Abs Pressure", &pen.pressure, &state.slots.pressure},
                   {"Abs Tilt X", &pen.tiltX, &state.slots.tiltX},
                   {"Abs Tilt Y", &pen.tiltY, &state.slots.tiltY},
                   {"Abs Wheel", &pen.wheel, &state.slots.wheel}};
      for (const auto& k : known) {
        if (!IsLabel(m_display, v->label, k.label)) continue;
        *k.axis = axis;
        *k.slot = v->number;
      }
      if (static_cast<size_t>(v->number) >= state.values.size())
        state.values.resize(static_cast<size_t>(v->number) + 1);
    }
    if (!pen.pressure.present) continue;
    m_devices[pen.id] = state;
    pens.push_back(pen);
  }
  XIFreeDeviceInfo(infos);
  return pens;
}

void X11PenDevices::SelectDevice(int32_t deviceId, bool on) {
  m_selected[deviceId] = on;
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  if (on) {
    XISetMask(bits, XI_Motion);
    XISetMask(bits, XI_ButtonPress);
    XISetMask(bits, XI_ButtonRelease);
  }
  XIEventMask mask{deviceId, on ? static_cast<int>(sizeof(bits)) : 0, bits};
  XISelectEvents(m_display, DefaultRootWindow(m_display), &mask, 1);
  XFlush(m_display);
}

bool X11PenDevices::TranslateEvent(const XGenericEventCookie& cookie, SPenDeviceRecord& record) {
  if (cookie.extension != m_opcode || cookie.data == nullptr) return false;
  if (cookie.evtype != XI_Motion && cookie.evtype != XI_ButtonPress && cookie.evtype != XI_ButtonRelease)
    return false;
  const auto* e = static_cast<const XIDeviceEvent*>(cookie.data);
  const auto device = m_devices.find(e->sourceid);
  if (device == m_devices.end() || !m_selected[e->sourceid]) return false;
  // An event carries only the valuators that changed; the others keep their last values.
  SDeviceState& state = device->second;
  const double* value = e->valuators.values;
  for (int bit = 0; bit < e->valuators.mask_len * 8; ++bit) {
    if (!XIMaskIsSet(e->valuators.mask, bit)) continue;
    if (static_cast<size_t>(bit) < state.values.size()) state.values[static_cast<size_t>(bit)] = *value;
    ++value;
  }
  record = {};
  record.kind = SPenDeviceRecord::kMotion;
  record.deviceId = e->sourceid;
  record.rootX = e->root_x;
  record.rootY = e->root_y;
  record.x = Value(state.values, state.slots.x);
  record.y = Value(state.values, state.slots.y);
  record.pressure = Value(state.values, state.slots.pressure);
  record.tiltX = Value(state.values, state.slots.tiltX);
  record.tiltY = Value(state.values, state.slots.tiltY);
  record.wheel = Value(state.values, state.slots.wheel);
  for (int button = 1; button < e->buttons.mask_len * 8 && button <= 32; ++button)
    if (XIMaskIsSet(e->buttons.mask, button)) record.buttons |= 1u << (button - 1);
  record.time = static_cast<uint32_t>(e->time);
  return true;
}

}  // namespace Quivane::Legacy
