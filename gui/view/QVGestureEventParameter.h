#pragma once

#include <array>
#include <cstdint>

#include "appcore/SPointD.h"
#include "foundation/QVNamedIdentifier.h"

namespace Quivane {

class QVEvent;

// The eleven gesture events, in the order of the platform's gesture codes 1 to 11.
extern const QVNamedIdentifier GestureBeginEvent;
extern const QVNamedIdentifier GestureEndEvent;
extern const QVNamedIdentifier PanBeginEvent;
extern const QVNamedIdentifier PanEvent;
extern const QVNamedIdentifier PanEndEvent;
extern const QVNamedIdentifier ZoomBeginEvent;
extern const QVNamedIdentifier ZoomEvent;
extern const QVNamedIdentifier ZoomEndEvent;
extern const QVNamedIdentifier RotateBeginEvent;
extern const QVNamedIdentifier RotateEvent;
extern const QVNamedIdentifier RotateEndEvent;
extern const QVNamedIdentifier GestureEventParameterKey;

// A touch gesture: where it began and where it is now, in the window's client area and in
// the receiving view, with the finger distance for zooming and the angle for rotating.
class QVGestureEventParameter {
 public:
  enum : int32_t { kNoGroup = 0, kPanGroup = 1, kZoomGroup = 2, kRotateGroup = 3 };

  struct SGestureEventParameter {
    SPointD startPosition;
    SPointD currentPosition;
    SPointD startViewPosition;
    SPointD currentViewPosition;
    std::array<double, 4> reserved{};  // no writer supplies them
    double startDistance = 1.0;
    double currentDistance = 1.0;
    double startAngle = 0.0;  // degrees
    double currentAngle = 0.0;
    std::array<int32_t, 3> windowStates{};
  };

  // Kind 0 unless `kind` is a gesture kind.
  explicit QVGestureEventParameter(int32_t kind = 0);
  // The event's kind and record when it is a gesture event; else kind 0 and the defaults.
  explicit QVGestureEventParameter(const QVEvent& event);
  QVGestureEventParameter(const QVGestureEventParameter&) = default;
  QVGestureEventParameter& operator=(const QVGestureEventParameter&) = default;
  virtual ~QVGestureEventParameter();

  static bool IsGestureEvent(int32_t kind);
  // Pan begin, zoom begin and rotate begin.
  static bool IsGestureBegin(int32_t kind);

  void ReadFromEvent(const QVEvent& event);
  // Sets the event's kind; stores the record only for a gesture kind.
  void WriteToEvent(QVEvent& event) const;

  int32_t GetEventID() const { return m_kind; }
  // The pan, zoom or rotate group of the kind; kNoGroup for gesture begin and end.
  int32_t GetGroup() const;
  // The blocking state of the receiving window: 2, 3 or 4 for the first of its three
  // states that is set, else 1 (not blocked).
  int32_t GetWindowState() const;

  const SGestureEventParameter& GetRecord() const { return m_record; }
  SPointD GetStartPosition() const { return m_record.startPosition; }
  void SetStartPosition(const SPointD& point) { m_record.startPosition = point; }
  SPointD GetCurrentPosition() const { return m_record.currentPosition; }
  void SetCurrentPosition(const SPointD& point) { m_record.currentPosition = point; }
  SPointD GetStartViewPosition() const { return m_record.startViewPosition; }
  void SetStartViewPosition(const SPointD& point) { m_record.startViewPosition = point; }
  SPointD GetCurrentViewPosition() const { return m_record.currentViewPosition; }
  void SetCurrentViewPosition(const SPointD& point) { m_record.currentViewPosition = point; }
  double GetStartDistance() const { return m_record.startDistance; }
  void SetStartDistance(double distance) { m_record.startDistance = distance; }
  double GetCurrentDistance() const { return m_record.currentDistance; }
  void SetCurrentDistance(double distance) { m_record.currentDistance = distance; }
  double GetStartAngle() const { return m_record.startAngle; }
  void SetStartAngle(double degrees) { m_record.startAngle = degrees; }
  double GetCurrentAngle() const { return m_record.currentAngle; }
  void SetCurrentAngle(double degrees) { m_record.currentAngle = degrees; }
  // index 0 to 2.
  int32_t GetWindowStateFlag(int index) const { return m_record.windowStates.at(index); }
  void SetWindowStateFlag(int index, int32_t state) { m_record.windowStates.at(index) = state; }

 private:
  int32_t m_kind = 0;
  SGestureEventParameter m_record;
};

}  // namespace Quivane
