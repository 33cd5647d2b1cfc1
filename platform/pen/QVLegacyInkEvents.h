#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/pen/QVInkEventSource.h"

namespace Quivane::Legacy {

// One ink packet on its way to the user-interface thread, in screen pixels.
struct STabletPCPacket {
  int32_t inverted = 0;  // the eraser end
  int32_t x = 0;
  int32_t y = 0;
  double preciseX = 0.0;
  double preciseY = 0.0;
  double pressure = 0.0;  // 0 in the air and for the packet closing a stroke
  double azimuth = 0.0;
  double altitude = 90.0;
  double twist = 0.0;
  uint64_t time = 0;  // milliseconds; 0 in proximity records
};

// The ink platform's events, received on its thread and turned into records handed to post
// (1 packet, 2 proximity enter, 3 proximity leave), which carries them to the user-interface
// thread. The stroke state and current tablet are atomics: the platform's thread writes them
// while the user-interface thread opens and closes.
class QVLegacyInkEvents {
 public:
  using Poster = std::function<void(int32_t kind, const STabletPCPacket& packet)>;

  explicit QVLegacyInkEvents(Poster post) : m_post(std::move(post)) {}

  void AddTablet(const SInkTablet& tablet);
  void SetReady(bool ready) { m_ready = ready ? 1 : 0; }

  // Handlers, called on the platform's thread. Packet data holds stride values a packet: x, y
  // in screen pixels and, from a stride of 3, the pressure reading.
  void CursorDown();
  void CursorInRange(const std::string& tabletId);
  void CursorOutOfRange();
  void NewPackets(bool inverted, const std::vector<int32_t>& data, int32_t count);
  void NewInAirPackets(bool inverted, const std::vector<int32_t>& data, int32_t count);
  // The stroke ended; last is its final packet (x, y first), empty when it cannot be read.
  void Stroke(bool inverted, const std::vector<int32_t>& last);

  int32_t GetStrokeState() const { return m_strokeState; }
  int32_t GetCurrentTablet() const { return m_currentTablet; }

 private:
  void PostPackets(bool inverted, const std::vector<int32_t>& data, int32_t count, bool inAir);

  Poster m_post;
  std::atomic<int32_t> m_ready{0};
  std::atomic<int32_t> m_penDown{0};
  std::atomic<int32_t> m_strokeState{
      0};  // 0 idle, 1 down without packet, 2 drawing, 3 down on an unusable tablet
  std::atomic<int32_t> m_currentTablet{-1};
  std::mutex m_tabletsMutex;
  std::vector<SInkTablet> m_tablets;  // every opening appends; a lookup takes the first match
};

}  // namespace Quivane::Legacy
