#include "platform/pen/QVLegacyInkEvents.h"

#include <chrono>

#include "appcore/input/TabletInputState.h"

namespace Quivane::Legacy {
namespace {

uint64_t NowMilliseconds() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

}  // namespace

void QVLegacyInkEvents::AddTablet(const SInkTablet& tablet) {
  std::lock_guard lock(m_tabletsMutex);
  m_tablets.push_back(tablet);
}

void QVLegacyInkEvents::CursorDown() {
  m_strokeState = 0;
  if (m_ready == 0) return;
  m_penDown = 1;
  m_strokeState = m_currentTablet < 0 ? 3 : 1;
}

void QVLegacyInkEvents::CursorInRange(const std::string& tabletId) {
  m_currentTablet = -1;
  std::lock_guard lock(m_tabletsMutex);
  for (size_t i = 0; i < m_tablets.size(); ++i) {
    if (m_tablets[i].plugAndPlayId != tabletId) continue;
    if (m_tablets[i].pressureMinimum == m_tablets[i].pressureMaximum) {
      // Without pressure the pen acts as a mouse.
      SetPenSuppressed(1);
      return;
    }
    m_currentTablet = static_cast<int32_t>(i);
    SetPenSuppressed(0);
    m_post(2, {});
    return;
  }
}

void QVLegacyInkEvents::CursorOutOfRange() {
  m_currentTablet = -1;
  m_post(3, {});
}

void QVLegacyInkEvents::NewPackets(bool inverted, const std::vector<int32_t>& data, int32_t count) {
  const int32_t state = m_strokeState;
  if (state != 1 && state != 2) return;
  PostPackets(inverted, data, count, false);
  int32_t expected = 1;
  m_strokeState.compare_exchange_strong(expected, 2);
}

void QVLegacyInkEvents::NewInAirPackets(bool inverted, const std::vector<int32_t>& data, int32_t count) {
  PostPackets(inverted, data, count, true);
}

void QVLegacyInkEvents::PostPackets(bool inverted, const std::vector<int32_t>& data, int32_t count,
                                    bool inAir) {
  const int32_t tablet = m_currentTablet;
  if (tablet < 0 || count <= 0 || data.empty()) return;
  const auto stride = static_cast<size_t>(data.size() / static_cast<size_t>(count));
  if (stride <= 1) return;
  int32_t pressureMaximum = 0;
  {
    std::lock_guard lock(m_tabletsMutex);
    pressureMaximum = m_tablets[static_cast<size_t>(tablet)].pressureMaximum;
  }
  STabletPCPacket packet;
  packet.inverted = inverted ? 1 : 0;
  packet.time = NowMilliseconds();
  for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
    packet.x = data[stride * i];
    packet.y = data[stride * i + 1];
    packet.preciseX = packet.x;
    packet.preciseY = packet.y;
    if (inAir) {
      packet.pressure = 0.0;
    } else {
      packet.pressure = stride >= 3 ? static_cast<double>(data[stride * i + 2]) / pressureMaximum : 1.0;
    }
    m_post(1, packet);
  }
}

void QVLegacyInkEvents::Stroke(bool inverted, const std::vector<int32_t>& last) {
  if (m_strokeState == 2 && last.size() >= 2) {
    // A closing packet without pressure lifts the pen in the pen sink.
    STabletPCPacket packet;
    packet.inverted = inverted ? 1 : 0;
    packet.x = last[0];
    packet.y = last[1];
    packet.preciseX = packet.x;
    packet.preciseY = packet.y;
    packet.time = NowMilliseconds();
    m_post(1, packet);
  }
  m_penDown = 0;
  m_strokeState = 0;
}

}  // namespace Quivane::Legacy
