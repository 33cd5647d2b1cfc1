#include "appcore/input/PenSinkState.h"

#include <memory>
#include <utility>

#include "appcore/input/TabletInputState.h"

namespace Quivane {
namespace {

std::unique_ptr<PenSinkState> g_sink;
QVDigitizerPacketReceiver g_windowHook;

// Pen events are wanted unless the pen is suppressed; the eraser always gets through.
bool PenEventsWanted() { return IsPenSuppressed() == 0 || IsCursorEraser() == 1; }

bool IsTipCursor(int32_t cursorType) { return cursorType == 1 || cursorType == 2; }
constexpr int32_t kEraserCursor = 3;

}  // namespace

void PenSinkState::HandleEvent(int32_t kind, const SQVDigitizerPacket& packet) {
  switch (kind) {
    case kTabletProximityEnter:
      if (m_inProximity == 0) {
        m_inProximity = 1;
        SetPenInProximity(1);
        Post(kPenPacketProximityEnter, packet);
      }
      break;
    case kTabletProximityLeave:
      if (m_inProximity == 1) {
        m_inProximity = 0;
        SetPenInProximity(0);
        Post(kPenPacketProximityLeave, packet);
      }
      break;
    case kTabletPacket:
      HandlePacket(packet);
      break;
    default:
      break;
  }
}

void PenSinkState::HandlePacket(const SQVDigitizerPacket& packet) {
  const bool pressed = packet.pressure > 0.0;
  const bool wanted = PenEventsWanted();
  if (m_down == 0) {
    if (!pressed) {
      if (wanted) Post(kPenPacketMove, packet);
      return;
    }
    // Down follows the pressure whatever is posted, so the next lift is recognised.
    m_down = 1;
    if (IsTipCursor(packet.cursorType)) {
      if (wanted) Post(kPenPacketTipDown, packet);
      m_downWithPressure = IsPenSuppressed() == 0 ? 1 : 0;
    } else if (packet.cursorType == kEraserCursor && wanted) {
      Post(kPenPacketEraserDown, packet);
    }
    return;
  }
  if (pressed) {
    if (wanted) Post(kPenPacketMove, packet);
    return;
  }
  m_down = 0;
  if (IsTipCursor(packet.cursorType)) {
    // A tip down that was posted gets its tip up, even when suppression began since.
    if (wanted || (m_downWithPressure == 1 && IsPenSuppressed() == 1)) Post(kPenPacketTipUp, packet);
    m_downWithPressure = 0;
  } else if (packet.cursorType == kEraserCursor && wanted) {
    Post(kPenPacketEraserUp, packet);
  }
}

void PenSinkState::Post(uint32_t kind, const SQVDigitizerPacket& packet) {
  QVDigitizerPacketQueue* queue = GetDigitizerPacketQueue();
  if (queue == nullptr) return;
  queue->PutPacket(kind, packet,
                   [](uint32_t k, const SQVDigitizerPacket& p, const SDigitizerPacketQueueExtraParameter& e) {
                     if (g_windowHook) g_windowHook(k, p, e);
                   });
}

void CreatePenSink() {
  if (!g_sink) g_sink = std::make_unique<PenSinkState>();
}

void DestroyPenSink() { g_sink.reset(); }

PenSinkState* GetPenSink() { return g_sink.get(); }

void SetPenPacketWindowHook(QVDigitizerPacketReceiver hook) { g_windowHook = std::move(hook); }

}  // namespace Quivane
