#pragma once

#include <cstdint>

#include "appcore/SRect.h"
#include "appcore/input/QVInputMethodEventParameter.h"
#include "appcore/input/QVKeyboardEventParameter.h"
#include "foundation/QVString.h"
#include "raster/draw/QVFont.h"

namespace Quivane {

// One key, character or focus message as the window procedure reports it.
struct SNativeKeyRecord {
  int32_t kind = 0;  // 1 down, 2 up, 3 character, 4 focus gained, 5 focus lost
  uint32_t keyCode = 0;
  uint32_t character = 0;
  int32_t repeatCount = 1;
  bool wasDown = false;  // the key was already down before this message
  uint32_t modifierKeys = 0;
};

// One input-method step: what the request carries in (kind, texts, range, native data) and
// the answer slots the window fills from the answered parameter.
struct SNativeInputMethodRequest {
  int32_t kind = 0;  // 1 to 12
  QVString text;
  QVString secondText;
  int32_t rangeFirst = 0;
  int32_t rangeSecond = 0;
  void* nativeData = nullptr;

  int32_t answer = 0;
  int32_t answerRangeFirst = 0;
  int32_t answerRangeSecond = 0;
  SRect answerRectangle;
  QVFont answerFont;
  QVString answerText;
};

// The keyboard event of a native key kind; 0 for any other kind.
int32_t KeyboardEventIdFromNativeKind(int32_t kind);

// The parameter of a key message, with the view commander's held modifiers added. An
// auto-repeated single press (a down or character message of a key already down) reports
// repeat 2, so that handlers can tell it from a first press.
QVKeyboardEventParameter MakeKeyboardEventParameter(const SNativeKeyRecord& record);

// The parameter of an input-method request: events 1 and 2 carry text and range, 2 also
// the second text, 8, 9 and 11 the range, 10 the native data; the others only their id.
QVInputMethodEventParameter MakeInputMethodEventParameter(const SNativeInputMethodRequest& request);

// Copies a handled parameter's answer into the request: the answer always, the range for
// events 7, 10 and 12, the rectangle for 9, the font for 8 and the text for 11.
void AnswerInputMethodRequest(const QVInputMethodEventParameter& parameter,
                              SNativeInputMethodRequest& request);

}  // namespace Quivane
