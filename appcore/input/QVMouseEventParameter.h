#pragma once

#include <cstdint>
#include <memory>

#include "appcore/SPoint.h"
#include "appcore/SPointD.h"
#include "foundation/QVNamedIdentifier.h"

namespace Quivane {

class QVEvent;
class QVViewInterface;

// Pointer events: mouse, pen and the events the root view synthesises from them.
extern const QVNamedIdentifier MouseMoveEvent;
extern const QVNamedIdentifier MouseEnterEvent;
extern const QVNamedIdentifier MouseLeaveEvent;
extern const QVNamedIdentifier MouseLeftDownEvent;
extern const QVNamedIdentifier MouseLeftDoubleClickEvent;
extern const QVNamedIdentifier MouseLeftUpEvent;
extern const QVNamedIdentifier MouseRightDownEvent;
extern const QVNamedIdentifier MouseRightDoubleClickEvent;
extern const QVNamedIdentifier MouseRightUpEvent;
extern const QVNamedIdentifier MouseMiddleDownEvent;
extern const QVNamedIdentifier MouseMiddleDoubleClickEvent;
extern const QVNamedIdentifier MouseMiddleUpEvent;
extern const QVNamedIdentifier ContextMenuPressEvent;
extern const QVNamedIdentifier ContextMenuEvent;
extern const QVNamedIdentifier MouseWheelEvent;
extern const QVNamedIdentifier MouseCaptureLostEvent;
extern const QVNamedIdentifier MouseEventKey;

// What a pointer event carries: positions in window and view coordinates, buttons, wheel,
// modifiers, the window's state flags and, for pens, pressure, tilt and the queue's
// smoothed position and pressure. Stored only in events of the sixteen pointer ids.
class QVMouseEventParameter {
 public:
  struct SMouseEventParameter {
    int32_t sourceEventId = 0;  // the event an enter or leave was synthesised from
    double windowX = 0.0;
    double windowY = 0.0;
    double viewX = 0.0;
    double viewY = 0.0;
    uint32_t buttons = 0;  // bit 0 left, 1 right, 2 middle, 3 and 4 the extra buttons
    int32_t wheelNotches = 0;
    double horizontalWheel = 0.0;
    double verticalWheel = 0.0;
    double thirdWheel = 0.0;
    uint32_t modifierKeys = 0;  // Alt 1, Shift 2, Ctrl 4
    int32_t windowState1 = 0;
    int32_t windowState2 = 0;
    int32_t windowState3 = 0;
    double pressure = 0.0;
    uint64_t time = 0;
    int32_t azimuth = 0;
    // An upright pen, as every producer reports a device without tilt.
    int32_t altitude = 90;
    int32_t rotation = 0;
    int32_t cursorType = 0;  // 1 mouse or puck, 2 pen tip, 3 eraser
    uint32_t penButtons = 0;
    double smoothedX = 0.0;
    double smoothedY = 0.0;
    double smoothedPressure = 0.0;
  };

  QVMouseEventParameter() = default;
  // Takes eventId only when it is a pointer event, else 0.
  explicit QVMouseEventParameter(int32_t eventId);
  explicit QVMouseEventParameter(const QVEvent& event);
  QVMouseEventParameter(const QVMouseEventParameter&) = default;
  QVMouseEventParameter& operator=(const QVMouseEventParameter&) = default;
  virtual ~QVMouseEventParameter();

  static bool IsMouseEvent(int32_t eventId);

  // Resets, then takes a pointer event's id and its record.
  void ReadFromEvent(const QVEvent& event);
  // Sets the event's id (0 too); stores the record only under a pointer event's id.
  void WriteToEvent(QVEvent& event) const;

  int32_t GetEventID() const { return m_eventId; }
  // False, with the id unchanged, for an id that is not a pointer event.
  bool SetEventID(int32_t eventId);

  const SMouseEventParameter& GetRecord() const { return m_record; }

  int32_t GetSourceEventID() const { return m_record.sourceEventId; }
  void SetSourceEventID(int32_t eventId) { m_record.sourceEventId = eventId; }
  SPointD GetWindowPosition() const { return SPointD{m_record.windowX, m_record.windowY}; }
  void SetWindowPosition(const SPointD& p);
  // The pixel of the window position, each coordinate truncated toward zero.
  SPoint GetWindowPoint() const { return GetWindowPosition().ToPoint(); }
  SPointD GetViewPosition() const { return SPointD{m_record.viewX, m_record.viewY}; }
  void SetViewPosition(const SPointD& p);
  SPoint GetPoint() const { return GetViewPosition().ToPoint(); }
  uint32_t GetButtonMask() const { return m_record.buttons; }
  void SetButtons(uint32_t buttons) { m_record.buttons = buttons; }
  int32_t GetWheelNotches() const { return m_record.wheelNotches; }
  void SetWheelNotches(int32_t notches) { m_record.wheelNotches = notches; }
  double GetHorizontalWheel() const { return m_record.horizontalWheel; }
  void SetHorizontalWheel(double notches) { m_record.horizontalWheel = notches; }
  double GetVerticalWheel() const { return m_record.verticalWheel; }
  void SetVerticalWheel(double notches) { m_record.verticalWheel = notches; }
  double GetThirdWheel() const { return m_record.thirdWheel; }
  void SetThirdWheel(double notches) { m_record.thirdWheel = notches; }
  uint32_t GetModifierKeys() const { return m_record.modifierKeys; }
  void SetModifierKeys(uint32_t modifiers) { m_record.modifierKeys = modifiers; }
  void SetWindowState1(int32_t state) { m_record.windowState1 = state; }
  void SetWindowState2(int32_t state) { m_record.windowState2 = state; }
  void SetWindowState3(int32_t state) { m_record.windowState3 = state; }
  double GetPressure() const { return m_record.pressure; }
  void SetPressure(double pressure) { m_record.pressure = pressure; }
  uint64_t GetTime() const { return m_record.time; }
  void SetTime(uint64_t time) { m_record.time = time; }
  int32_t GetAzimuth() const { return m_record.azimuth; }
  void SetAzimuth(int32_t degrees) { m_record.azimuth = degrees; }
  int32_t GetAltitude() const { return m_record.altitude; }
  void SetAltitude(int32_t degrees) { m_record.altitude = degrees; }
  int32_t GetRotation() const { return m_record.rotation; }
  void SetRotation(int32_t degrees) { m_record.rotation = degrees; }
  int32_t GetCursorType() const { return m_record.cursorType; }
  void SetCursorType(int32_t cursorType) { m_record.cursorType = cursorType; }
  uint32_t GetPenButtons() const { return m_record.penButtons; }
  void SetPenButtons(uint32_t buttons) { m_record.penButtons = buttons; }
  SPointD GetSmoothedPosition() const { return SPointD{m_record.smoothedX, m_record.smoothedY}; }
  void SetSmoothedPosition(const SPointD& p);
  double GetSmoothedPressure() const { return m_record.smoothedPressure; }
  void SetSmoothedPressure(double pressure) { m_record.smoothedPressure = pressure; }

  // 1 move, enter and leave; 2 any button down, double click or up; 3 wheel; 0 the rest.
  int32_t GetInputCategory() const;
  // 2 with window state 1 set, else 3 with state 2, else 4 with state 3, else 1.
  int32_t GetWindowStateCategory() const;
  bool IsSecondaryButtonEvent() const;

  // Re-expresses the positions for delivery to target: the view position from the window
  // position, the smoothed position from source's coordinates through the window's. False,
  // with nothing changed, when either view is gone.
  bool ConvertToView(const std::weak_ptr<QVViewInterface>& target,
                     const std::weak_ptr<QVViewInterface>& source);

 private:
  int32_t m_eventId = 0;
  SMouseEventParameter m_record;
};

}  // namespace Quivane
