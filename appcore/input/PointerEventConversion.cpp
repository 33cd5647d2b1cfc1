#include "appcore/input/PointerEventConversion.h"

#include "appcore/input/HeldModifiers.h"

namespace Quivane {

namespace {
constexpr double kWheelDeltaPerNotch = 120.0;
}

int32_t MouseEventIdFromNativeKind(int32_t kind) {
  static const QVNamedIdentifier* const events[] = {&MouseMoveEvent,
                                                    &MouseEnterEvent,
                                                    &MouseLeaveEvent,
                                                    &MouseLeftDownEvent,
                                                    &MouseLeftDoubleClickEvent,
                                                    &MouseLeftUpEvent,
                                                    &MouseRightDownEvent,
                                                    &MouseRightDoubleClickEvent,
                                                    &MouseRightUpEvent,
                                                    &MouseMiddleDownEvent,
                                                    &MouseMiddleDoubleClickEvent,
                                                    &MouseMiddleUpEvent,
                                                    &MouseWheelEvent,
                                                    &MouseCaptureLostEvent};
  if (kind < 1 || kind > 14) return 0;
  return events[kind - 1]->GetID();
}

int32_t MouseEventIdFromPenKind(uint32_t kind) {
  switch (kind) {
    case kPenPacketMove:
      return MouseMoveEvent.GetID();
    case kPenPacketTipDown:
    case kPenPacketEraserDown:
      return MouseLeftDownEvent.GetID();
    case kPenPacketTipDoubleTap:
    case kPenPacketEraserDoubleTap:
      return MouseLeftDoubleClickEvent.GetID();
    case kPenPacketTipUp:
    case kPenPacketEraserUp:
      return MouseLeftUpEvent.GetID();
    default:
      return 0;
  }
}

QVMouseEventParameter MakeMouseEventParameter(const SNativePointerRecord& record) {
  QVMouseEventParameter parameter(MouseEventIdFromNativeKind(record.kind));
  const SPointD position{static_cast<double>(record.x), static_cast<double>(record.y)};
  parameter.SetWindowPosition(position);
  parameter.SetViewPosition(position);
  parameter.SetButtons(record.buttons);
  parameter.SetWheelNotches(record.wheelNotches);
  parameter.SetHorizontalWheel(record.horizontalDelta / kWheelDeltaPerNotch);
  parameter.SetVerticalWheel(record.verticalDelta / kWheelDeltaPerNotch);
  parameter.SetThirdWheel(record.thirdDelta / kWheelDeltaPerNotch);
  parameter.SetModifierKeys(record.modifierKeys | GetHeldModifiers());
  parameter.SetPressure(record.pressure);
  parameter.SetTime(record.time);
  parameter.SetAzimuth(record.azimuth);
  parameter.SetAltitude(record.altitude);
  parameter.SetRotation(record.rotation);
  parameter.SetCursorType(record.cursorType);
  parameter.SetPenButtons(record.penButtons);
  parameter.SetSmoothedPosition(position);
  parameter.SetSmoothedPressure(record.pressure);
  return parameter;
}

QVMouseEventParameter MakePenEventParameter(uint32_t kind, const SQVDigitizerPacket& packet,
                                            const SDigitizerPacketQueueExtraParameter& processed,
                                            const SPointD& clientOrigin) {
  QVMouseEventParameter parameter(MouseEventIdFromPenKind(kind));
  const SPointD position{packet.x - clientOrigin.x, packet.y - clientOrigin.y};
  parameter.SetWindowPosition(position);
  parameter.SetViewPosition(position);
  // The button follows the pressure; the up event itself comes from the packet's kind.
  parameter.SetButtons(packet.pressure > 0.0 ? 1u : 0u);
  parameter.SetModifierKeys(packet.modifierKeys);
  parameter.SetPressure(packet.pressure);
  parameter.SetTime(static_cast<uint64_t>(packet.time));
  parameter.SetAzimuth(packet.azimuth);
  parameter.SetAltitude(packet.altitude);
  parameter.SetRotation(packet.rotation);
  parameter.SetCursorType(packet.cursorType);
  parameter.SetPenButtons(packet.buttons);
  parameter.SetSmoothedPosition(SPointD{processed.x - clientOrigin.x, processed.y - clientOrigin.y});
  parameter.SetSmoothedPressure(processed.pressure);
  return parameter;
}

}  // namespace Quivane
