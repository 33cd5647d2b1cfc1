#include "appcore/input/KeyEventConversion.h"

#include "appcore/input/HeldModifiers.h"

namespace Quivane {

int32_t KeyboardEventIdFromNativeKind(int32_t kind) {
  switch (kind) {
    case 1:
      return KeyDownEvent.GetID();
    case 2:
      return KeyUpEvent.GetID();
    case 3:
      return KeyCharEvent.GetID();
    case 4:
      return FocusInEvent.GetID();
    case 5:
      return FocusOutEvent.GetID();
    default:
      return 0;
  }
}

QVKeyboardEventParameter MakeKeyboardEventParameter(const SNativeKeyRecord& record) {
  QVKeyboardEventParameter parameter(KeyboardEventIdFromNativeKind(record.kind));
  if (record.kind == 1 || record.kind == 2) parameter.SetKeyCode(record.keyCode);
  if (record.kind == 3) parameter.SetCharacter(record.character);
  parameter.SetModifierKeys(record.modifierKeys | GetHeldModifiers());
  const bool autoRepeat = (record.kind == 1 || record.kind == 3) && record.wasDown && record.repeatCount == 1;
  parameter.SetRepeat(autoRepeat ? 2 : record.repeatCount);
  return parameter;
}

QVInputMethodEventParameter MakeInputMethodEventParameter(const SNativeInputMethodRequest& request) {
  QVInputMethodEventParameter parameter(QVInputMethodEventParameter::EventIdOfRequestKind(request.kind));
  switch (request.kind) {
    case 2:
      parameter.SetSecondText(request.secondText);
      [[fallthrough]];
    case 1:
      parameter.SetText(request.text);
      parameter.SetRange(request.rangeFirst, request.rangeSecond);
      break;
    case 8:
    case 9:
    case 11:
      parameter.SetRange(request.rangeFirst, request.rangeSecond);
      break;
    case 10:
      parameter.SetNativeData(request.nativeData);
      break;
    default:
      break;
  }
  return parameter;
}

void AnswerInputMethodRequest(const QVInputMethodEventParameter& parameter,
                              SNativeInputMethodRequest& request) {
  request.answer = parameter.GetAnswer();
  switch (QVInputMethodEventParameter::RequestKindOfEventId(parameter.GetEventID())) {
    case 7:
    case 10:
    case 12:
      parameter.GetRange(request.answerRangeFirst, request.answerRangeSecond);
      break;
    case 8:
      request.answerFont = parameter.GetFont();
      break;
    case 9:
      request.answerRectangle = parameter.GetRectangle();
      break;
    case 11:
      request.answerText = parameter.GetText();
      break;
    default:
      break;
  }
}

}  // namespace Quivane
