#include "appcore/input/QVDigitizerPacketQueue.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <memory>

namespace Quivane {

namespace {

// Moves closer together than this are withheld while thinning by time.
constexpr int64_t kThinningInterval = 10;
// History records older than this (milliseconds) take no part in smoothing.
constexpr int64_t kStaleAge = 1000;
// A pressure falling by more than this per packet is taken to be a lift in progress.
constexpr double kFastPressureFall = 0.02;
constexpr double kLowestLiftPressure = -0.2;
// A finished stroke normally ends within a few dozen synthetic moves; a correction whose
// pressure limit is tiny or negative could keep it open for ever, so it is ended here.
constexpr int32_t kMaxFinishingMoves = 4 * QVDigitizerPacketQueue::kHistoryLimit;

std::unique_ptr<QVDigitizerPacketQueue> g_queue;

bool IsDownKind(uint32_t kind) {
  return kind == kPenPacketTipDown || kind == kPenPacketTipDoubleTap || kind == kPenPacketEraserDown ||
         kind == kPenPacketEraserDoubleTap;
}

bool IsUpKind(uint32_t kind) { return kind == kPenPacketTipUp || kind == kPenPacketEraserUp; }

}  // namespace

QVDigitizerPacketQueue::~QVDigitizerPacketQueue() = default;

void QVDigitizerPacketQueue::SetCorrection(int32_t amount, int32_t liftLength, int32_t adaptive,
                                           int32_t keptValue) {
  m_smoothingCount = amount;
  m_hoverSmoothingCount = amount;
  if (amount > 2) m_hoverSmoothingCount = std::clamp(std::min(amount, liftLength) >> 1, 2, 15);
  double tail = 2.0;
  m_maxPressureDrop = 1.0;
  if (liftLength != 0) {
    m_maxPressureDrop = 1.0 / liftLength;
    tail = std::max(2.0 - 0.04 * liftLength - 0.04 * amount, 0.5);
  }
  m_tailDistanceSquared = tail * tail;
  const bool speedDependent = adaptive != 0 && amount > 2;
  m_adaptive = speedDependent ? 1 : 0;
  m_adaptiveScale = speedDependent ? 2.0 * amount + 100.0 : 0.0;
  m_keptValue = keptValue;
  m_currentSmoothing = m_hoverSmoothingCount;
  // Widened: the difference of two 32-bit settings need not fit in 32 bits.
  const int64_t repeats = liftLength < amount ? int64_t{amount} - liftLength : 0;
  m_liftRepeatCount = static_cast<int32_t>(std::min<int64_t>(repeats, std::numeric_limits<int32_t>::max()));
}

void QVDigitizerPacketQueue::PutPacket(uint32_t kind, const SQVDigitizerPacket& packet,
                                       const QVDigitizerPacketReceiver& receiver) {
  if (kind == kPenPacketProximityEnter) {
    Reset();
    receiver(kind, SQVDigitizerPacket(), SDigitizerPacketQueueExtraParameter());
    return;
  }
  if (kind == kPenPacketProximityLeave) {
    if (m_strokeState != 0) {
      SQVDigitizerPacket last = packet;
      last.x = m_lastRawPosition.x;
      last.y = m_lastRawPosition.y;
      last.pressure = 0.0;
      last.cursorType = m_lastCursorType;
      FinishStroke(last, receiver);
    }
    receiver(kind, SQVDigitizerPacket(), SDigitizerPacketQueueExtraParameter());
    return;
  }
  if (IsUpKind(kind)) {
    m_timedThinning = 0;
    // The up fed again as moves lets the averaged line catch up with the pen's last
    // position; the stroke may end on the way, and then the up itself is spent.
    for (int32_t i = 0; i < m_liftRepeatCount && m_strokeState != 0; ++i) {
      ProcessPacket(kPenPacketMove, packet, receiver);
      if (m_strokeState == 0) return;
    }
  } else if (m_strokeState == 2 && IsDownKind(kind)) {
    FinishStroke(packet, receiver);
  }
  ProcessPacket(kind, packet, receiver);
}

void QVDigitizerPacketQueue::ProcessPacket(uint32_t kind, const SQVDigitizerPacket& packet,
                                           const QVDigitizerPacketReceiver& receiver) {
  SPosition position{packet.x, packet.y};
  // A pressure that is no number would keep a lift from ever reaching zero.
  double rawPressure = std::isfinite(packet.pressure) ? packet.pressure : 0.0;
  if (m_strokeState != 0 && rawPressure <= 0.0 &&
      m_previousRawPressure > m_lastRawPressure + kFastPressureFall) {
    rawPressure =
        std::clamp(m_lastRawPressure - (m_previousRawPressure - m_lastRawPressure), kLowestLiftPressure, 0.0);
  }
  AppendHistory(position, rawPressure, packet.time);
  double pressure = rawPressure;
  if (m_smoothingCount > 0) SmoothPosition(position, pressure, packet.time);
  ResolveStrokeState(position, pressure, packet.cursorType, kind);

  bool deliver = true;
  if (kind == kPenPacketMove) {
    if (m_timedThinning != 0) {
      deliver = packet.time - m_lastTime >= kThinningInterval;
      if (deliver) m_skipLimit = m_skipCount;
    } else {
      deliver = m_skipCount >= m_skipLimit;
    }
  }
  if (deliver) {
    m_skipCount = 0;
    m_lastTime = packet.time;
    receiver(kind, packet, SDigitizerPacketQueueExtraParameter{position.x, position.y, pressure});
  } else {
    ++m_skipCount;
  }
  Remember(position, pressure, rawPressure);
  m_lastRawPosition = SPosition{packet.x, packet.y};
  m_lastCursorType = packet.cursorType;
}

void QVDigitizerPacketQueue::FinishStroke(const SQVDigitizerPacket& packet,
                                          const QVDigitizerPacketReceiver& receiver) {
  m_strokeState = 2;
  m_timedThinning = 0;
  m_lastTime = packet.time;
  uint32_t kind = kPenPacketMove;
  for (int32_t move = 0; kind == kPenPacketMove; ++move) {
    const double rawPressure = ExtrapolatedLiftPressure();
    SPosition position = m_lastRawPosition;
    AppendHistory(position, rawPressure, packet.time);
    double pressure = rawPressure;
    if (m_smoothingCount > 0) SmoothPosition(position, pressure, packet.time);
    ResolveStrokeState(position, pressure, m_lastCursorType, kind);
    if (kind == kPenPacketMove && move + 1 >= kMaxFinishingMoves) {
      pressure = 0.0;
      EndStroke(m_lastCursorType, kind);
    }
    receiver(kind, packet, SDigitizerPacketQueueExtraParameter{position.x, position.y, pressure});
    Remember(position, pressure, rawPressure);
  }
}

double QVDigitizerPacketQueue::ExtrapolatedLiftPressure() const {
  if (m_previousRawPressure <= m_lastRawPressure + kFastPressureFall) return 0.0;
  return std::max(m_lastRawPressure - (m_previousRawPressure - m_lastRawPressure), kLowestLiftPressure);
}

void QVDigitizerPacketQueue::Remember(const SPosition& processed, double processedPressure,
                                      double rawPressure) {
  m_previousPosition = m_lastPosition;
  m_lastPosition = processed;
  m_lastPressure = processedPressure;
  m_previousRawPressure = m_lastRawPressure;
  m_lastRawPressure = rawPressure;
}

void QVDigitizerPacketQueue::AppendHistory(const SPosition& position, double pressure, int64_t time) {
  m_history.push_back(SHistoryRecord{position.x, position.y, pressure, time});
  if (m_history.size() > static_cast<size_t>(kHistoryLimit)) m_history.pop_front();
}

void QVDigitizerPacketQueue::UpdateCurrentSmoothing(const SPosition& position, int64_t time, bool& stale) {
  stale = false;
  if (m_adaptive != 0) {
    if (m_history.size() < 2) return;
    const SHistoryRecord& previous = m_history[m_history.size() - 2];
    if (time - previous.time > kStaleAge) {
      stale = true;
      return;
    }
    // A slow pen averages more records, a fast one fewer, so fast lines keep up with the pen.
    const double distance = std::hypot(position.x - previous.x, position.y - previous.y);
    double change = (m_adaptiveScale - distance) / m_adaptiveScale;
    if (change > 0.0) change /= 2.0;
    m_currentSmoothing += change;
    const int32_t cap = m_strokeState != 0 ? m_smoothingCount : m_hoverSmoothingCount;
    m_currentSmoothing =
        m_currentSmoothing < 2.0 ? 2.0 : std::min(m_currentSmoothing, static_cast<double>(cap));
  } else if (m_strokeState == 0) {
    m_currentSmoothing = m_hoverSmoothingCount;
  } else {
    // Within a stroke the count grows gently to its full value, so the line does not jump.
    const double full = m_smoothingCount;
    if (m_currentSmoothing < full) {
      m_currentSmoothing += std::min(0.5, (full - m_currentSmoothing + 1.0) / full);
      m_currentSmoothing = std::min(m_currentSmoothing, full);
    } else {
      m_currentSmoothing = full;
    }
  }
}

void QVDigitizerPacketQueue::SmoothPosition(SPosition& position, double& pressure, int64_t time) {
  bool stale = false;
  UpdateCurrentSmoothing(position, time, stale);
  if (stale) return;
  const double count = m_currentSmoothing;
  if (!(count > 0.0)) return;
  const int32_t whole = static_cast<int32_t>(count);
  const double fraction = count - whole;

  // Newest first; once a record is stale or the history runs out, the last usable record
  // stands in for every remaining place.
  auto next = m_history.rbegin();
  bool supplyEnded = false;
  const SHistoryRecord* lastUsable = nullptr;
  auto takeNext = [&]() {
    if (!supplyEnded && next != m_history.rend() && time - next->time <= kStaleAge) {
      lastUsable = &*next;
      ++next;
    } else {
      supplyEnded = true;
    }
    return lastUsable;
  };
  double sumX = 0.0;
  double sumY = 0.0;
  double sumPressure = 0.0;
  for (int32_t place = 0; place < whole; ++place) {
    const SHistoryRecord* record = takeNext();
    if (record == nullptr) return;
    sumX += record->x;
    sumY += record->y;
    sumPressure += record->pressure;
  }
  if (fraction != 0.0) {
    const SHistoryRecord* record = takeNext();
    if (record == nullptr) return;
    sumX += fraction * record->x;
    sumY += fraction * record->y;
    sumPressure += fraction * record->pressure;
  }
  position = SPosition{sumX / count, sumY / count};
  pressure = sumPressure / count;
}

void QVDigitizerPacketQueue::ResolveStrokeState(SPosition& position, double& pressure, int32_t cursorType,
                                                uint32_t& kind) {
  bool isUp = false;
  if (IsDownKind(kind)) {
    if (m_strokeState == 0) {
      m_strokeState = 1;
    } else {
      kind = kPenPacketMove;  // a second touch inside a stroke only moves it on
    }
  } else if (IsUpKind(kind)) {
    isUp = true;
    if (m_strokeState == 0) {
      pressure = 0.0;
      m_timedThinning = 1;
    } else {
      // The lift goes on as moves until the pressure or the pen's path ends it.
      if (m_strokeState == 1) {
        m_strokeState = 2;
        m_timedThinning = 0;
      }
      kind = kPenPacketMove;
    }
  }
  if (kind != kPenPacketMove || m_strokeState == 0) return;

  if ((cursorType == 2 || cursorType == 3) && m_lastPressure - pressure > m_maxPressureDrop) {
    pressure = m_lastPressure - m_maxPressureDrop;
  }
  if (pressure <= 0.0) {
    // The stroke ends where the pressure reaches zero on the straight line from the last point.
    if (m_lastPressure > pressure + 0.00000001) {
      const double t = m_lastPressure / (m_lastPressure - pressure);
      position.x = m_lastPosition.x + (position.x - m_lastPosition.x) * t;
      position.y = m_lastPosition.y + (position.y - m_lastPosition.y) * t;
    }
    pressure = 0.0;
    EndStroke(cursorType, kind);
  } else if (m_strokeState == 2 && !isUp && LiftEndsHere(position)) {
    EndStroke(cursorType, kind);
  }
}

bool QVDigitizerPacketQueue::LiftEndsHere(const SPosition& position) const {
  const double stepX = m_lastPosition.x - m_previousPosition.x;
  const double stepY = m_lastPosition.y - m_previousPosition.y;
  const double newX = position.x - m_lastPosition.x;
  const double newY = position.y - m_lastPosition.y;
  const double newLengthSquared = newX * newX + newY * newY;
  const bool turnsBack = stepX * newX + stepY * newY < 0.0;
  const bool nearlyStops =
      newLengthSquared <= m_tailDistanceSquared && newLengthSquared < stepX * stepX + stepY * stepY;
  return turnsBack || nearlyStops;
}

void QVDigitizerPacketQueue::EndStroke(int32_t cursorType, uint32_t& kind) {
  kind = cursorType == 3 ? kPenPacketEraserUp : kPenPacketTipUp;
  m_strokeState = 0;
  m_timedThinning = 1;
  ForgetLiftPressures();
}

void QVDigitizerPacketQueue::ForgetLiftPressures() {
  // The pressures below zero that a lift extrapolates only pull the averaged pressure of
  // that lift down to zero. Left in the history, a light touch soon after would average
  // over them and end its new stroke at once; the pen presses nothing there.
  for (SHistoryRecord& record : m_history) record.pressure = std::max(record.pressure, 0.0);
}

void QVDigitizerPacketQueue::Reset() {
  m_history.clear();
  m_timedThinning = 1;
  m_skipCount = 0;
  m_skipLimit = 0;
  m_lastPosition = SPosition();
  m_previousPosition = SPosition();
  m_lastPressure = 0.0;
  m_lastRawPosition = SPosition();
  m_lastRawPressure = 0.0;
  m_previousRawPressure = 0.0;
}

void CreateDigitizerPacketQueue() {
  if (!g_queue) g_queue = std::make_unique<QVDigitizerPacketQueue>();
}

void DestroyDigitizerPacketQueue() { g_queue.reset(); }

QVDigitizerPacketQueue* GetDigitizerPacketQueue() { return g_queue.get(); }

}  // namespace Quivane
