#include "platform/api/NativeParamAccessors.h"

#include "platform/api/NativeWindowMessages.h"
#include "platform/api/NativeWindowOperations.h"
#include "platform/api/QVDropData.h"
#include "platform/posix/NativeWindowState.h"

namespace Quivane::Legacy {

namespace {

template <typename R, typename M, typename T>
int32_t Get(const R* record, M R::*member, T& out) {
  if (!record) return 0;
  out = record->*member;
  return 1;
}

template <typename R, typename M, typename T>
int32_t Set(R* record, M R::*member, const T& value) {
  if (!record) return 0;
  record->*member = value;
  return 1;
}

template <typename R, typename M>
int32_t GetPair(const R* record, M R::*first, M R::*second, M& a, M& b) {
  if (!record) return 0;
  a = record->*first;
  b = record->*second;
  return 1;
}

bool CarriesRect(const SNativeMoveSizeParam* record) {
  return record &&
         (record->kind == SNativeMoveSizeParam::kMoving || record->kind == SNativeMoveSizeParam::kSizing);
}

// Rotation of a gesture argument. The constants keep the eight decimals the rotation was
// designed with, so 0 and 65535 fall just short of a full turn.
double ArgumentDegrees(uint64_t argument) {
  double radians = static_cast<double>(argument) / 65535.0 * 4.0 * 3.14159265 - 6.2831853;
  return radians * 57.29577951308232;
}

}  // namespace

int32_t NativeParamGetValue(const SNativeCloseParam* r, int32_t& v) {
  return Get(r, &SNativeCloseParam::proceed, v);
}
int32_t NativeParamGetValue(const SNativeSysCommandParam* r, int32_t& v) {
  return Get(r, &SNativeSysCommandParam::refuse, v);
}
int32_t NativeParamGetValue(const SNativeShowActivateParam* r, int32_t& v) {
  return Get(r, &SNativeShowActivateParam::active, v);
}
int32_t NativeParamGetValue(const SNativeMoveSizeParam* r, int32_t& v) {
  return Get(r, &SNativeMoveSizeParam::showState, v);
}
int32_t NativeParamGetValue(const SNativeKeyParam* r, int32_t& v) {
  return Get(r, &SNativeKeyParam::keyCode, v);
}
int32_t NativeParamGetValue(const SNativeImeParam* r, int32_t& v) {
  return Get(r, &SNativeImeParam::value, v);
}
int32_t NativeParamGetValue(const SNativeBoardParam* r, int32_t& v) {
  return Get(r, &SNativeBoardParam::value, v);
}
int32_t NativeParamSetValue(SNativeCloseParam* r, int32_t v) {
  return Set(r, &SNativeCloseParam::proceed, v);
}
int32_t NativeParamSetValue(SNativeSysCommandParam* r, int32_t v) {
  return Set(r, &SNativeSysCommandParam::refuse, v);
}
int32_t NativeParamSetValue(SNativeShowActivateParam* r, int32_t v) {
  return Set(r, &SNativeShowActivateParam::active, v);
}
int32_t NativeParamSetValue(SNativeMoveSizeParam* r, int32_t v) {
  return Set(r, &SNativeMoveSizeParam::showState, v);
}
int32_t NativeParamSetValue(SNativeKeyParam* r, int32_t v) { return Set(r, &SNativeKeyParam::keyCode, v); }
int32_t NativeParamSetValue(SNativeImeParam* r, int32_t v) { return Set(r, &SNativeImeParam::value, v); }
int32_t NativeParamSetValue(SNativeBoardParam* r, int32_t v) { return Set(r, &SNativeBoardParam::value, v); }

int32_t NativeParamGetThird(const SNativeShowActivateParam* r, int32_t& v) {
  return Get(r, &SNativeShowActivateParam::visible, v);
}
int32_t NativeParamGetThird(const SNativeKeyParam* r, int32_t& v) {
  return Get(r, &SNativeKeyParam::character, v);
}

int32_t NativeParamGetFourth(const SNativeMouseParam* r, int32_t& v) {
  return Get(r, &SNativeMouseParam::buttons, v);
}
int32_t NativeParamGetFourth(const SNativeDropParam* r, int32_t& v) {
  return Get(r, &SNativeDropParam::buttons, v);
}
int32_t NativeParamGetFourth(const SNativeHitTestParam* r, int32_t& v) {
  return Get(r, &SNativeHitTestParam::defaultCode, v);
}
int32_t NativeParamGetFourth(const SNativeKeyParam* r, int32_t& v) {
  return Get(r, &SNativeKeyParam::repeat, v);
}

int32_t NativeParamSetFifth(SNativeHitTestParam* r, int32_t v) {
  return Set(r, &SNativeHitTestParam::code, v);
}

int32_t NativeParamGetModifiers(const SNativeKeyParam* r, int32_t& v) {
  return Get(r, &SNativeKeyParam::modifiers, v);
}
int32_t NativeParamGetModifiers(const SNativeMouseParam* r, int32_t& v) {
  return Get(r, &SNativeMouseParam::hitCode, v);
}

int32_t NativeParamGetSizingEdge(const SNativeMoveSizeParam* r, int32_t& edge) {
  if (!r || r->kind != SNativeMoveSizeParam::kSizing) return 0;
  edge = r->edge;
  return 1;
}

int32_t NativeParamGetMoveSizeRect(const SNativeMoveSizeParam* r, SRect& rect) {
  if (!CarriesRect(r)) return 0;
  rect = r->rect;
  return 1;
}

int32_t NativeParamSetMoveSizeRect(SNativeMoveSizeParam* r, const SRect& rect) {
  if (!CarriesRect(r)) return 0;
  if (r->rect == rect) return 1;
  r->rect = rect;
  r->changed = 1;
  return 1;
}

int32_t NativeParamGetSizeOrPressure(const SNativeMoveSizeParam* r, int32_t& width, int32_t& height) {
  return GetPair(r, &SNativeMoveSizeParam::width, &SNativeMoveSizeParam::height, width, height);
}
int32_t NativeParamGetSizeOrPressure(const SNativeMouseParam* r, double& pressure) {
  return Get(r, &SNativeMouseParam::pressure, pressure);
}

int32_t NativeParamGetPaintRect(const SNativePaintParam* r, SRect& rect) {
  return Get(r, &SNativePaintParam::paintRect, rect);
}

int32_t NativeParamGetControlId(const SNativePaintParam* r, int32_t& id) {
  id = 0;
  if (!r || r->kind != 2) return 0;
  id = r->controlId;
  return 1;
}

int32_t NativeParamGetPointD(const SNativeMouseParam* r, double& x, double& y) {
  if (!r) return 0;
  x = r->x;
  y = r->y;
  return 1;
}
int32_t NativeParamGetPointD(const SNativeDropParam* r, double& x, double& y) {
  if (!r) return 0;
  x = r->x;
  y = r->y;
  return 1;
}
int32_t NativeParamGetNotches(const SNativeMouseParam* r, int32_t& v) {
  return Get(r, &SNativeMouseParam::notches, v);
}
int32_t NativeParamGetHWheel(const SNativeMouseParam* r, double& delta) {
  if (!r) return 0;
  delta = r->horizontalWheel / 120.0;
  return 1;
}
int32_t NativeParamGetWheel(const SNativeMouseParam* r, double& delta) {
  if (!r) return 0;
  delta = r->wheel / 120.0;
  return 1;
}
int32_t NativeParamGetThirdWheel(const SNativeMouseParam* r, double& delta) {
  if (!r) return 0;
  delta = r->thirdWheel / 120.0;
  return 1;
}
int32_t NativeParamGetTime(const SNativeMouseParam* r, int64_t& v) {
  return Get(r, &SNativeMouseParam::time, v);
}
int32_t NativeParamGetAzimuth(const SNativeMouseParam* r, int32_t& v) {
  return Get(r, &SNativeMouseParam::azimuth, v);
}
int32_t NativeParamGetAltitude(const SNativeMouseParam* r, int32_t& v) {
  return Get(r, &SNativeMouseParam::altitude, v);
}
int32_t NativeParamGetTwist(const SNativeMouseParam* r, int32_t& v) {
  return Get(r, &SNativeMouseParam::twist, v);
}
int32_t NativeParamGetCursorType(const SNativeMouseParam* r, int32_t& v) {
  return Get(r, &SNativeMouseParam::cursorType, v);
}
int32_t NativeParamGetDeviceDetail(const SNativeMouseParam* r, int32_t& v) {
  return Get(r, &SNativeMouseParam::deviceDetail, v);
}
int32_t NativeParamGetSubPixelPoint(const SNativeMouseParam* r, double& x, double& y) {
  return GetPair(r, &SNativeMouseParam::xD, &SNativeMouseParam::yD, x, y);
}
int32_t NativeParamGetSmoothedPressure(const SNativeMouseParam* r, double& v) {
  return Get(r, &SNativeMouseParam::smoothedPressure, v);
}

int32_t NativeParamSetChosenEffect(SNativeDropParam* r, int32_t effect) {
  return Set(r, &SNativeDropParam::chosenEffect, effect);
}

int32_t DropParamHasKind(const SNativeDropParam* r, int32_t& has, int32_t kind) {
  if (!r || !r->dataObject) return 0;
  has = r->dataObject->HasKind(kind) ? 1 : 0;
  return 1;
}

int32_t DropParamGetKinds(const SNativeDropParam* r, std::vector<int32_t>& kinds) {
  if (!r || !r->dataObject) return 0;
  r->dataObject->GetKinds(kinds);
  return 1;
}

int32_t DropParamReadFilePaths(const SNativeDropParam* r, std::vector<QVString>& paths) {
  if (!r || !r->dataObject) return 0;
  r->dataObject->ReadFilePaths(paths);
  return 1;
}

int32_t DropParamReadPrivateData(const SNativeDropParam* r, std::vector<uint8_t>& bytes, int32_t kind) {
  if (!r || !r->dataObject) return 0;
  r->dataObject->ReadPrivateData(bytes, kind);
  return 1;
}

int32_t NativeParamGetText(const SNativeImeParam* r, QVString& t) {
  return Get(r, &SNativeImeParam::text, t);
}
int32_t NativeParamGetText(const SNativeBoardParam* r, QVString& t) {
  return Get(r, &SNativeBoardParam::request, t);
}
int32_t NativeParamSetText(SNativeImeParam* r, const QVString& t) {
  return Set(r, &SNativeImeParam::text, t);
}
int32_t NativeParamSetText(SNativeBoardParam* r, const QVString& t) {
  return Set(r, &SNativeBoardParam::request, t);
}
int32_t NativeParamGetSecondText(const SNativeImeParam* r, QVString& t) {
  return Get(r, &SNativeImeParam::secondText, t);
}
int32_t NativeParamGetSecondText(const SNativeBoardParam* r, QVString& t) {
  return Get(r, &SNativeBoardParam::reply, t);
}
int32_t NativeParamSetSecondText(SNativeImeParam* r, const QVString& t) {
  return Set(r, &SNativeImeParam::secondText, t);
}
int32_t NativeParamSetSecondText(SNativeBoardParam* r, const QVString& t) {
  return Set(r, &SNativeBoardParam::reply, t);
}

int32_t NativeParamGetFont(const SNativeImeParam* r, QVFont& f) { return Get(r, &SNativeImeParam::font, f); }
int32_t NativeParamSetFont(SNativeImeParam* r, const QVFont& f) { return Set(r, &SNativeImeParam::font, f); }
int32_t NativeParamGetWide(const SNativeImeParam* r, uint64_t& v) {
  return Get(r, &SNativeImeParam::wide, v);
}
int32_t NativeParamSetWide(SNativeImeParam* r, uint64_t v) { return Set(r, &SNativeImeParam::wide, v); }
int32_t NativeParamGetImeRect(const SNativeImeParam* r, SRect& rect) {
  return Get(r, &SNativeImeParam::rect, rect);
}
int32_t NativeParamSetImeRect(SNativeImeParam* r, const SRect& rect) {
  return Set(r, &SNativeImeParam::rect, rect);
}
int32_t NativeParamGetPointer(const SNativeImeParam* r, void*& p) {
  return Get(r, &SNativeImeParam::pointer, p);
}

int32_t NativeParamSetHandled(SNativeGestureParam* r, int32_t v) {
  return Set(r, &SNativeGestureParam::handled, v);
}
int32_t NativeParamGetGestureStart(const SNativeGestureParam* r, int32_t& x, int32_t& y) {
  return GetPair(r, &SNativeGestureParam::startX, &SNativeGestureParam::startY, x, y);
}
int32_t NativeParamGetGesturePoint(const SNativeGestureParam* r, int32_t& x, int32_t& y) {
  return GetPair(r, &SNativeGestureParam::x, &SNativeGestureParam::y, x, y);
}
int32_t NativeParamIsGesture(const SNativeGestureParam* r) { return r ? 1 : 0; }
int32_t NativeParamGetStartArgument(const SNativeGestureParam* r, double& v) {
  if (!r) return 0;
  v = static_cast<double>(r->startArgument);
  return 1;
}
int32_t NativeParamGetArgument(const SNativeGestureParam* r, double& v) {
  if (!r) return 0;
  v = static_cast<double>(r->argument);
  return 1;
}
int32_t NativeParamGetStartAngle(const SNativeGestureParam* r, double& degrees) {
  if (!r) return 0;
  degrees = ArgumentDegrees(r->startArgument);
  return 1;
}
int32_t NativeParamGetAngle(const SNativeGestureParam* r, double& degrees) {
  if (!r) return 0;
  degrees = ArgumentDegrees(r->argument);
  return 1;
}

int32_t NativeParamGetTimerTime(const SNativeTimerParam* r, QVTimeSecond& time) {
  if (!r) return 0;
  time.SetMilliseconds(r->time);
  return 1;
}

int32_t NativeParamGetToolId(const SNativeToolTipParam* r, uint64_t& id) {
  return Get(r, &SNativeToolTipParam::toolId, id);
}
int32_t NativeParamGetToolPoint(const SNativeToolTipParam* r, double& x, double& y) {
  return GetPair(r, &SNativeToolTipParam::x, &SNativeToolTipParam::y, x, y);
}
int32_t ToolTipParamSetText(SNativeToolTipParam* r, const QVString& text) {
  if (!r) return 0;
  r->text = std::make_shared<QVString>(text);
  return 1;
}

int32_t NativeWindowDispatchDrop(SNativeWindow* window, int32_t kind, QVDropData* data, uint64_t keyState,
                                 int32_t screenX, int32_t screenY, int32_t& effect, int32_t allowedEffects) {
  effect = 0;
  if (!window) return 1;
  if (!window->callbacks.OnDrop) return 0;
  SNativeDropParam param;
  param.kind = kind;
  NativeWindowScreenToClient(window, param.x, param.y, screenX, screenY);
  param.buttons = ((keyState & kPointerLeft) ? 1 : 0) | ((keyState & kPointerRight) ? 2 : 0) |
                  ((keyState & kPointerMiddle) ? 4 : 0);
  param.modifiers = ((keyState & kPointerAlt) ? 1 : 0) | ((keyState & kPointerShift) ? 2 : 0) |
                    ((keyState & kPointerControl) ? 4 : 0);
  param.allowedEffects = allowedEffects & 7;
  param.dataObject = data;
  CallGuarded(window->callbacks.OnDrop, window, &param);
  // Chosen 1, 2, 3 name copy, move, link; as allowed bits those are 1, 2, 4.
  static constexpr int32_t kEffectBits[] = {0, 1, 2, 4};
  if (param.chosenEffect >= 1 && param.chosenEffect <= 3) {
    int32_t bit = kEffectBits[param.chosenEffect];
    if (param.allowedEffects & bit) effect = bit;
  }
  return 0;
}

}  // namespace Quivane::Legacy
