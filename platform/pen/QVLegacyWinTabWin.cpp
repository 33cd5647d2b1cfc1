#include "platform/pen/QVLegacyWinTabWin.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <numbers>

#include "appcore/input/PenSinkState.h"
#include "appcore/input/VirtualModifierFlags.h"
#include "foundation/PixelRounding.h"
#include "platform/api/NativeMonitors.h"
#include "platform/posix/KeyStateTable.h"

namespace Quivane::Legacy {
namespace {

std::unique_ptr<QVLegacyWinTabWin> g_instance;
QVPenDeviceSource* g_source = nullptr;

bool ContainsIgnoringCase(const std::string& text, const std::string& part) {
  return std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         }) != text.end();
}

// Framework key codes of the left and right modifier keys.
constexpr int32_t kShiftKeys[] = {101, 102};
constexpr int32_t kAltKeys[] = {103, 104};
constexpr int32_t kCtrlKeys[] = {105, 106};

uint32_t ModifierFlags() {
  uint32_t flags = 0;
  if (IsKeyDown(kAltKeys[0]) || IsKeyDown(kAltKeys[1])) flags |= 1;
  if (IsKeyDown(kShiftKeys[0]) || IsKeyDown(kShiftKeys[1])) flags |= 2;
  if (IsKeyDown(kCtrlKeys[0]) || IsKeyDown(kCtrlKeys[1])) flags |= 4;
  return flags | GetVirtualModifierFlags();
}

SRect VirtualScreen(const std::vector<SMonitor>& monitors) {
  if (monitors.empty()) return {};
  SRect all = monitors.front().frame;
  for (const SMonitor& m : monitors) {
    all.left = std::min(all.left, m.frame.left);
    all.top = std::min(all.top, m.frame.top);
    all.right = std::max(all.right, m.frame.right);
    all.bottom = std::max(all.bottom, m.frame.bottom);
  }
  return all;
}

double MapAxis(double screenLow, double screenHigh, double value, double tabletLow, double tabletHigh) {
  return screenLow + (screenHigh - screenLow) * (value - tabletLow) / (tabletHigh - tabletLow);
}

constexpr double kDegrees = 180.0 / std::numbers::pi;

}  // namespace

QVLegacyWinTabWin::QVLegacyWinTabWin(QVPenDeviceSource* source) : m_source(source) {}

QVLegacyWinTabWin::~QVLegacyWinTabWin() { Close(); }

QVLegacyWinTabWin* QVLegacyWinTabWin::GetInstance() {
  if (!g_instance) g_instance = std::make_unique<QVLegacyWinTabWin>(g_source);
  return g_instance.get();
}

void QVLegacyWinTabWin::DestroyInstance() { g_instance.reset(); }

void QVLegacyWinTabWin::SetDeviceSource(QVPenDeviceSource* source) { g_source = source; }

QVPenDeviceSource* QVLegacyWinTabWin::GetDeviceSource() { return g_source; }

int32_t QVLegacyWinTabWin::Open() {
  if (m_open != 0) return 0;
  if (m_source == nullptr) {
    Close();
    return 0;
  }
  OpenContexts();
  m_open = 1;
  return 1;
}

int32_t QVLegacyWinTabWin::Close() {
  CloseContexts();
  m_open = 0;
  return 1;
}

int32_t QVLegacyWinTabWin::Reopen() {
  if (m_open == 0) return 0;
  m_open = 0;
  CloseContexts();
  OpenContexts();
  m_open = 1;
  return 1;
}

int32_t QVLegacyWinTabWin::SetActive(int32_t active) {
  if (active != 0) {
    for (const WinTabContextRecord& c : m_contexts) m_source->SelectDevice(c.deviceId, true);
    return 1;
  }
  HandOver(kTabletProximityLeave, {});
  for (const WinTabContextRecord& c : m_contexts) m_source->SelectDevice(c.deviceId, false);
  return 1;
}

void QVLegacyWinTabWin::OpenContexts() {
  const std::vector<SPenDevice> devices = m_source->ListPenDevices();
  for (const SPenDevice& device : devices) {
    if (!device.pressure.present) continue;
    const auto number = static_cast<int32_t>(m_contexts.size());
    if (number == kMaxContexts) break;
    m_contexts.push_back(MakeContext(device, number));
    m_source->SelectDevice(device.id, true);
  }
}

void QVLegacyWinTabWin::CloseContexts() {
  for (const WinTabContextRecord& c : m_contexts) m_source->SelectDevice(c.deviceId, false);
  m_contexts.clear();
}

WinTabContextRecord QVLegacyWinTabWin::MakeContext(const SPenDevice& device, int32_t number) const {
  WinTabContextRecord c;
  c.deviceId = device.id;
  c.name = "WinTabContext_" + std::to_string(number);
  c.vendorKind = DetectVendor(device.name);
  // The eraser end of a pen is a device of its own; its name says so.
  c.cursor = ContainsIgnoringCase(device.name, "eraser") ? 2 : 1;
  c.pressureMaximum = RoundToInt(device.pressure.maximum);
  c.pressureMinimum = RoundToInt(device.pressure.minimum);
  if (device.tiltX.present && device.tiltY.present) {
    c.azimuthMaximum = 3599;
    c.altitudeMaximum = 900;
  }
  if (device.wheel.present && device.wheel.maximum > device.wheel.minimum) {
    c.twistMaximum = 3599;
    c.wheelMinimum = device.wheel.minimum;
    c.wheelMaximum = device.wheel.maximum;
  }
  c.tablet = {RoundToInt(device.x.minimum), RoundToInt(device.y.minimum), RoundToInt(device.x.maximum),
              RoundToInt(device.y.maximum)};
  if (IsTabletMouseMode() == 0 && IsTabletAreaEffective() != 0) {
    STabletAreaSettings settings;
    GetTabletAreaSettings(settings);
    std::vector<SMonitor> monitors;
    EnumerateMonitors(monitors);
    ComputeMapping(settings, monitors, c.screen, c.tablet);
    c.mapped = true;
  }
  return c;
}

int32_t QVLegacyWinTabWin::DetectVendor(const std::string& deviceName) {
  if (ContainsIgnoringCase(deviceName, "WACOM")) return kVendorWacom;
  if (ContainsIgnoringCase(deviceName, "Waltop")) return kVendorWaltop;
  return kVendorUnknown;
}

SWinTabPacket QVLegacyWinTabWin::BuildPacket(const SPenDeviceRecord& record,
                                             const WinTabContextRecord& context) {
  SWinTabPacket p;
  p.pkTime = record.time;
  p.pkCursor = context.cursor;
  p.pkButtons = record.buttons;
  p.pkX = RoundToInt(record.x);
  p.pkY = RoundToInt(record.y);
  p.pkNormalPressure = static_cast<uint32_t>(std::max(0, RoundToInt(record.pressure)));
  if (context.azimuthMaximum != context.azimuthMinimum) {
    // The tilts are the pen's lean along x and y in degrees; the lean's direction,
    // clockwise from the top of the tablet, is the azimuth, its complement the altitude.
    const double direction = std::atan2(record.tiltX, -record.tiltY) * kDegrees;
    p.orAzimuth = RoundToInt((direction < 0.0 ? direction + 360.0 : direction) * 10.0) % 3600;
    const double lean = std::min(90.0, std::hypot(record.tiltX, record.tiltY));
    p.orAltitude = RoundToInt((90.0 - lean) * 10.0);
  }
  if (context.twistMaximum != context.twistMinimum) {
    const double turn = (record.wheel - context.wheelMinimum) / (context.wheelMaximum - context.wheelMinimum);
    p.orTwist = RoundToInt(turn * 3600.0) % 3600;
  }
  return p;
}

SQVDigitizerPacket QVLegacyWinTabWin::ConvertPacket(const SWinTabPacket& packet,
                                                    const WinTabContextRecord& context, double pointerX,
                                                    double pointerY) {
  SQVDigitizerPacket out;
  out.modifierKeys = ModifierFlags();
  out.x = pointerX;
  out.y = pointerY;
  // A tablet of zero extent cannot be mapped; the system's pointer stands in for it.
  const bool degenerate =
      context.tablet.right == context.tablet.left || context.tablet.bottom == context.tablet.top;
  if (IsTabletMouseMode() == 0 && context.mapped && !degenerate) {
    out.x = MapAxis(context.screen.left, context.screen.right, packet.pkX, context.tablet.left,
                    context.tablet.right);
    out.y = MapAxis(context.screen.top, context.screen.bottom, packet.pkY, context.tablet.top,
                    context.tablet.bottom);
  }
  out.screenX = static_cast<int32_t>(FloorWithTolerance(out.x));
  out.screenY = static_cast<int32_t>(FloorWithTolerance(out.y));
  // The minimum is not subtracted from the reading: drivers report 0 at rest either way.
  const auto range =
      static_cast<uint32_t>(context.pressureMaximum) - static_cast<uint32_t>(context.pressureMinimum);
  out.pressure = context.pressureMaximum == context.pressureMinimum
                     ? 1.0
                     : static_cast<double>(packet.pkNormalPressure) / static_cast<double>(range);
  out.azimuth = context.azimuthMaximum == context.azimuthMinimum
                    ? 0
                    : (RoundToInt(packet.orAzimuth / 10.0) + 180) % 360;
  out.altitude = context.altitudeMaximum == context.altitudeMinimum
                     ? 90
                     : std::abs(RoundToInt(packet.orAltitude / 10.0));
  out.rotation =
      context.twistMaximum == context.twistMinimum ? 0 : (360 - RoundToInt(packet.orTwist / 10.0)) % 360;
  out.cursorType = static_cast<int32_t>(packet.pkCursor % 3) + 1;
  out.buttons = packet.pkButtons;
  out.time = packet.pkTime;
  return out;
}

void QVLegacyWinTabWin::ComputeMapping(const STabletAreaSettings& settings,
                                       const std::vector<SMonitor>& monitors, SRect& screen, SRect& tablet) {
  if (settings.outputAreaMode == 1 && !monitors.empty()) {
    const auto index = static_cast<size_t>(settings.outputMonitorIndex);
    screen = settings.outputMonitorIndex >= 0 && index < monitors.size() ? monitors[index].frame
                                                                         : monitors.front().frame;
  } else {
    screen = VirtualScreen(monitors);
  }
  if (settings.inputAreaMode != 0 || tablet.GetHeight() == 0 || screen.GetHeight() == 0) return;
  // Keep the tablet's proportions by enlarging the screen area; its top-left corner stays.
  const double g = static_cast<double>(tablet.GetWidth()) / tablet.GetHeight();
  const double s = static_cast<double>(screen.GetWidth()) / screen.GetHeight();
  if (g > s) {
    screen.right = screen.left + RoundToInt(screen.GetHeight() * g);
  } else if (g < s) {
    screen.bottom = screen.top + RoundToInt(screen.GetWidth() / g);
  }
}

void QVLegacyWinTabWin::HandleDeviceRecord(const SPenDeviceRecord& record) {
  if (record.kind == SPenDeviceRecord::kProximityIn) return HandOver(kTabletProximityEnter, {});
  if (record.kind == SPenDeviceRecord::kProximityOut) return HandOver(kTabletProximityLeave, {});
  const auto context = std::find_if(m_contexts.begin(), m_contexts.end(), [&](const WinTabContextRecord& c) {
    return c.deviceId == record.deviceId;
  });
  if (context == m_contexts.end()) return;
  const SWinTabPacket packet = BuildPacket(record, *context);
  // Only Wacom drivers announce proximity reliably; others come into range with pressure.
  if (context->vendorKind != kVendorWacom && m_inProximity == 0 && packet.pkNormalPressure > 0)
    HandOver(kTabletProximityEnter, {});
  const SQVDigitizerPacket converted = ConvertPacket(packet, *context, record.rootX, record.rootY);
  if (IsPenSuppressed() != 0) SetCursorIsEraser(converted.cursorType == 3 ? 1 : 0);
  HandOver(kTabletPacket, converted);
}

void QVLegacyWinTabWin::HandOver(int32_t kind, const SQVDigitizerPacket& packet) {
  PenSinkState* sink = GetPenSink();
  if (sink == nullptr) return;
  if (kind == kTabletProximityEnter) m_inProximity = 1;
  if (kind == kTabletProximityLeave) m_inProximity = 0;
  sink->HandleEvent(kind, packet);
}

}  // namespace Quivane::Legacy
