#pragma once

#include <cstdint>

#include "appcore/input/QVDigitizerPacketQueue.h"
#include "appcore/input/SQVDigitizerPacket.h"

namespace Quivane {

// Packet kinds the tablet back ends hand to the sink.
constexpr int32_t kTabletPacket = 1;
constexpr int32_t kTabletProximityEnter = 2;
constexpr int32_t kTabletProximityLeave = 3;

// Turns the raw packets of the tablet back ends into pen events for the packet queue:
// proximity enter and leave, tip or eraser down and up, and moves. It keeps the only pen
// state the back ends share. One per process, used on the user-interface thread.
class PenSinkState {
 public:
  void HandleEvent(int32_t kind, const SQVDigitizerPacket& packet);

  int32_t InProximity() const { return m_inProximity; }
  int32_t Down() const { return m_down; }
  int32_t DownWithPressure() const { return m_downWithPressure; }

 private:
  void HandlePacket(const SQVDigitizerPacket& packet);
  // Hands the event to the packet queue, which passes what survives to the window hook.
  static void Post(uint32_t kind, const SQVDigitizerPacket& packet);

  int32_t m_inProximity = 0;
  int32_t m_down = 0;
  int32_t m_downWithPressure = 0;
};

void CreatePenSink();
void DestroyPenSink();
// The sink, or null while pen input is off: the back ends then drop their packets.
PenSinkState* GetPenSink();

// Where the packet queue's output goes: the top-level window fills this and routes each
// event to the view under the pen. Empty, the events are dropped.
void SetPenPacketWindowHook(QVDigitizerPacketReceiver hook);

}  // namespace Quivane
