#include "platform/pen/QVLegacyTabletPCWin.h"

#include "appcore/input/PenSinkState.h"
#include "appcore/input/TabletInputState.h"
#include "appcore/input/VirtualModifierFlags.h"
#include "foundation/PixelRounding.h"
#include "platform/posix/KeyStateTable.h"

namespace Quivane::Legacy {
namespace {

uint32_t ModifierFlags() {
  uint32_t flags = 0;
  if (IsKeyDown(103) || IsKeyDown(104)) flags |= 1;  // Alt
  if (IsKeyDown(101) || IsKeyDown(102)) flags |= 2;  // Shift
  if (IsKeyDown(105) || IsKeyDown(106)) flags |= 4;  // Ctrl
  return flags | GetVirtualModifierFlags();
}

}  // namespace

QVLegacyTabletPCWin::QVLegacyTabletPCWin(QVInkEventSource* source, std::function<void()> wake)
    : m_source(source),
      m_wake(std::move(wake)),
      m_events([this](int32_t kind, const STabletPCPacket& packet) { Queue(kind, packet); }) {}

QVLegacyTabletPCWin::~QVLegacyTabletPCWin() { Close(); }

int32_t QVLegacyTabletPCWin::Open() {
  if (m_open != 0 || m_source == nullptr || !m_source->IsTabletPC()) return 0;
  for (const SInkTablet& tablet : m_source->ListTablets()) m_events.AddTablet(tablet);
  m_events.SetReady(true);
  if (!m_source->Connect(m_events)) {
    Close();
    return 0;
  }
  m_connected = true;
  m_open = 1;
  HandOver(kTabletProximityLeave, {});
  HandOver(kTabletProximityEnter, {});
  return 1;
}

int32_t QVLegacyTabletPCWin::Close() {
  m_open = 0;
  if (m_connected) m_source->Disconnect();
  m_connected = false;
  return 1;
}

int32_t QVLegacyTabletPCWin::Reopen() {
  if (m_open != 0) return 0;
  Close();
  Open();
  return 1;
}

void QVLegacyTabletPCWin::Queue(int32_t kind, const STabletPCPacket& packet) {
  {
    std::lock_guard lock(m_mutex);
    m_pending.emplace_back(kind, packet);
  }
  if (m_wake) m_wake();
}

void QVLegacyTabletPCWin::DeliverPending() {
  for (;;) {
    std::pair<int32_t, STabletPCPacket> record;
    {
      std::lock_guard lock(m_mutex);
      if (m_pending.empty()) return;
      record = m_pending.front();
      m_pending.pop_front();
    }
    HandOver(record.first, record.second);
  }
}

SQVDigitizerPacket QVLegacyTabletPCWin::ConvertPacket(const STabletPCPacket& packet) {
  SQVDigitizerPacket out;
  out.modifierKeys = ModifierFlags();
  out.screenX = packet.x;
  out.screenY = packet.y;
  out.x = packet.preciseX;
  out.y = packet.preciseY;
  out.pressure = packet.pressure;
  out.azimuth = RoundToInt(packet.azimuth) % 360;
  out.altitude = RoundToInt(packet.altitude);
  out.rotation = RoundToInt(packet.twist) % 360;
  out.cursorType = packet.inverted != 0 ? 3 : 2;
  out.time = static_cast<int64_t>(packet.time);
  return out;
}

void QVLegacyTabletPCWin::HandOver(int32_t kind, const STabletPCPacket& packet) {
  SQVDigitizerPacket record;
  if (kind == kTabletPacket) {
    record = ConvertPacket(packet);
    if (IsPenSuppressed() != 0) SetCursorIsEraser(record.cursorType == 3 ? 1 : 0);
  }
  if (PenSinkState* sink = GetPenSink()) sink->HandleEvent(kind, record);
}

}  // namespace Quivane::Legacy
