#pragma once

#include <cstdint>
#include <deque>
#include <functional>

#include "appcore/input/SQVDigitizerPacket.h"

namespace Quivane {

// Called once for every packet that survives the queue: its kind (possibly changed), the
// packet as received and the processed position and pressure.
using QVDigitizerPacketReceiver = std::function<void(uint32_t kind, const SQVDigitizerPacket& packet,
                                                     const SDigitizerPacketQueueExtraParameter& processed)>;

// Every pen packet passes through here on its way to the view under the pen. The queue
// keeps a short history, may average position and pressure over the newest packets (a
// fixed or speed-dependent count), withholds move packets that come faster than one per
// 10 ms, decides where a stroke really ends (where the falling pressure reaches zero, or
// where a lifting pen turns back or nearly stops) and completes a stroke cut off by a lift
// or by leaving proximity with synthetic moves, so that every down the receiver sees is
// followed by exactly one up before the next down.
class QVDigitizerPacketQueue {
 public:
  static constexpr int32_t kHistoryLimit = 1000;

  QVDigitizerPacketQueue() = default;
  QVDigitizerPacketQueue(const QVDigitizerPacketQueue&) = delete;
  QVDigitizerPacketQueue& operator=(const QVDigitizerPacketQueue&) = delete;
  virtual ~QVDigitizerPacketQueue();

  // The current tool's smoothing settings: amount (records averaged, 0 off), lift length
  // (how gently a lift may end), adaptive flag, and a value kept for the tools.
  void SetCorrection(int32_t amount, int32_t liftLength, int32_t adaptive, int32_t keptValue);

  // Calls receiver zero or more times before it returns; an empty receiver throws
  // std::bad_function_call when the queue needs it.
  void PutPacket(uint32_t kind, const SQVDigitizerPacket& packet, const QVDigitizerPacketReceiver& receiver);

  // Forgets the history and the positions; the stroke state, the last delivery time and
  // the cursor type stay.
  void Reset();

  int32_t GetHistoryCount() const { return static_cast<int32_t>(m_history.size()); }
  int32_t GetSmoothingCount() const { return m_smoothingCount; }
  int32_t GetHoverSmoothingCount() const { return m_hoverSmoothingCount; }
  int32_t IsAdaptive() const { return m_adaptive; }
  double GetAdaptiveScale() const { return m_adaptiveScale; }
  double GetCurrentSmoothing() const { return m_currentSmoothing; }
  double GetMaxPressureDrop() const { return m_maxPressureDrop; }
  double GetTailDistanceSquared() const { return m_tailDistanceSquared; }
  int32_t GetLiftRepeatCount() const { return m_liftRepeatCount; }
  int32_t GetKeptValue() const { return m_keptValue; }
  int32_t GetStrokeState() const { return m_strokeState; }
  int32_t GetSkipLimit() const { return m_skipLimit; }

 private:
  struct SHistoryRecord {
    double x;
    double y;
    double pressure;
    int64_t time;
  };
  struct SPosition {
    double x = 0.0;
    double y = 0.0;
  };

  void ProcessPacket(uint32_t kind, const SQVDigitizerPacket& packet,
                     const QVDigitizerPacketReceiver& receiver);
  void FinishStroke(const SQVDigitizerPacket& packet, const QVDigitizerPacketReceiver& receiver);
  void AppendHistory(const SPosition& position, double pressure, int64_t time);
  void SmoothPosition(SPosition& position, double& pressure, int64_t time);
  void UpdateCurrentSmoothing(const SPosition& position, int64_t time, bool& stale);
  void ResolveStrokeState(SPosition& position, double& pressure, int32_t cursorType, uint32_t& kind);
  bool LiftEndsHere(const SPosition& position) const;
  void EndStroke(int32_t cursorType, uint32_t& kind);
  void ForgetLiftPressures();
  // The pressure a lift is heading for: the last fall continued once more when the
  // pressure was falling fast, else 0.
  double ExtrapolatedLiftPressure() const;
  void Remember(const SPosition& processed, double processedPressure, double rawPressure);

  std::deque<SHistoryRecord> m_history;
  int32_t m_smoothingCount = 0;
  int32_t m_adaptive = 0;
  int32_t m_hoverSmoothingCount = 0;
  double m_currentSmoothing = 0.0;
  double m_adaptiveScale = 0.0;
  double m_maxPressureDrop = 1.0;
  double m_tailDistanceSquared = 2.0;
  int32_t m_keptValue = 0;
  int32_t m_liftRepeatCount = 0;
  int64_t m_lastTime = 0;
  int32_t m_strokeState = 0;  // 0 idle, 1 down, 2 lifting
  SPosition m_lastPosition;
  SPosition m_previousPosition;
  double m_lastPressure = 0.0;
  SPosition m_lastRawPosition;
  double m_lastRawPressure = 0.0;
  double m_previousRawPressure = 0.0;
  int32_t m_lastCursorType = 0;
  int32_t m_timedThinning = 1;
  int32_t m_skipCount = 0;
  int32_t m_skipLimit = 0;
};

// The one queue of the process: made when pen input starts, gone when it ends.
void CreateDigitizerPacketQueue();
void DestroyDigitizerPacketQueue();
// The queue, or null while pen input is off.
QVDigitizerPacketQueue* GetDigitizerPacketQueue();

}  // namespace Quivane
