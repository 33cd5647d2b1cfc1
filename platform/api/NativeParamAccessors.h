#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <vector>

#include "appcore/QVTimeSecond.h"
#include "appcore/SRect.h"
#include "foundation/QVString.h"
#include "platform/api/NativeWindowRecords.h"
#include "raster/draw/QVFont.h"

namespace Quivane::Legacy {

// How the owner of a native window reads and answers the parameter records. Each accessor
// answers 1 on success and 0, changing nothing, for a null record or a kind that does not
// carry the field. One accessor name serves every record that has the field at its place.

template <typename R>
concept CNativeParamRecord = requires(R r) {
  { r.kind } -> std::same_as<int32_t&>;
};

template <CNativeParamRecord R>
int32_t NativeParamGetKind(const R* record, int32_t& kind) {
  if (!record) return 0;
  kind = record->kind;
  return 1;
}

template <CNativeParamRecord R>
int32_t NativeParamSetKind(R* record, int32_t kind) {
  if (!record) return 0;
  record->kind = kind;
  return 1;
}

// The second field: proceed, refuse, active, show state, key code or a request value.
int32_t NativeParamGetValue(const SNativeCloseParam* record, int32_t& value);
int32_t NativeParamGetValue(const SNativeSysCommandParam* record, int32_t& value);
int32_t NativeParamGetValue(const SNativeShowActivateParam* record, int32_t& value);
int32_t NativeParamGetValue(const SNativeMoveSizeParam* record, int32_t& value);
int32_t NativeParamGetValue(const SNativeKeyParam* record, int32_t& value);
int32_t NativeParamGetValue(const SNativeImeParam* record, int32_t& value);
int32_t NativeParamGetValue(const SNativeBoardParam* record, int32_t& value);
int32_t NativeParamSetValue(SNativeCloseParam* record, int32_t value);
int32_t NativeParamSetValue(SNativeSysCommandParam* record, int32_t value);
int32_t NativeParamSetValue(SNativeShowActivateParam* record, int32_t value);
int32_t NativeParamSetValue(SNativeMoveSizeParam* record, int32_t value);
int32_t NativeParamSetValue(SNativeKeyParam* record, int32_t value);
int32_t NativeParamSetValue(SNativeImeParam* record, int32_t value);
int32_t NativeParamSetValue(SNativeBoardParam* record, int32_t value);

// The third field: visible, or the character of a key.
int32_t NativeParamGetThird(const SNativeShowActivateParam* record, int32_t& value);
int32_t NativeParamGetThird(const SNativeKeyParam* record, int32_t& value);

// The fourth field: buttons, the system's hit code, or the repeat count.
int32_t NativeParamGetFourth(const SNativeMouseParam* record, int32_t& value);
int32_t NativeParamGetFourth(const SNativeDropParam* record, int32_t& value);
int32_t NativeParamGetFourth(const SNativeHitTestParam* record, int32_t& value);
int32_t NativeParamGetFourth(const SNativeKeyParam* record, int32_t& value);

// The hit code the owner answers.
int32_t NativeParamSetFifth(SNativeHitTestParam* record, int32_t value);

// The tenth field: the modifiers of a key, the hit code of a pointer record.
int32_t NativeParamGetModifiers(const SNativeKeyParam* record, int32_t& value);
int32_t NativeParamGetModifiers(const SNativeMouseParam* record, int32_t& value);

// Moves and sizes: the edge only while sizing, the rectangle only while moving or sizing.
// Storing the rectangle already held answers 1 and leaves `changed` alone.
int32_t NativeParamGetSizingEdge(const SNativeMoveSizeParam* record, int32_t& edge);
int32_t NativeParamGetMoveSizeRect(const SNativeMoveSizeParam* record, SRect& rect);
int32_t NativeParamSetMoveSizeRect(SNativeMoveSizeParam* record, const SRect& rect);
int32_t NativeParamGetSizeOrPressure(const SNativeMoveSizeParam* record, int32_t& width, int32_t& height);
int32_t NativeParamGetSizeOrPressure(const SNativeMouseParam* record, double& pressure);

int32_t NativeParamGetPaintRect(const SNativePaintParam* record, SRect& rect);
// Only a child control's paint carries an id; the output is 0 otherwise.
int32_t NativeParamGetControlId(const SNativePaintParam* record, int32_t& id);

int32_t NativeParamGetPointD(const SNativeMouseParam* record, double& x, double& y);
int32_t NativeParamGetPointD(const SNativeDropParam* record, double& x, double& y);
int32_t NativeParamGetNotches(const SNativeMouseParam* record, int32_t& notches);
// Wheel deltas in notches of 120.
int32_t NativeParamGetHWheel(const SNativeMouseParam* record, double& delta);
int32_t NativeParamGetWheel(const SNativeMouseParam* record, double& delta);
int32_t NativeParamGetThirdWheel(const SNativeMouseParam* record, double& delta);
int32_t NativeParamGetTime(const SNativeMouseParam* record, int64_t& time);
int32_t NativeParamGetAzimuth(const SNativeMouseParam* record, int32_t& value);
int32_t NativeParamGetAltitude(const SNativeMouseParam* record, int32_t& value);
int32_t NativeParamGetTwist(const SNativeMouseParam* record, int32_t& value);
int32_t NativeParamGetCursorType(const SNativeMouseParam* record, int32_t& value);
int32_t NativeParamGetDeviceDetail(const SNativeMouseParam* record, int32_t& value);
int32_t NativeParamGetSubPixelPoint(const SNativeMouseParam* record, double& x, double& y);
int32_t NativeParamGetSmoothedPressure(const SNativeMouseParam* record, double& value);

// Drops: the effect chosen (1 copy, 2 move, 3 link) and the readers of the dragged data,
// which answer 0 without data too.
int32_t NativeParamSetChosenEffect(SNativeDropParam* record, int32_t effect);
int32_t DropParamHasKind(const SNativeDropParam* record, int32_t& has, int32_t kind);
int32_t DropParamGetKinds(const SNativeDropParam* record, std::vector<int32_t>& kinds);
int32_t DropParamReadFilePaths(const SNativeDropParam* record, std::vector<QVString>& paths);
int32_t DropParamReadPrivateData(const SNativeDropParam* record, std::vector<uint8_t>& bytes, int32_t kind);

// Texts: the input method's, or a board's request (text) and reply (second text).
int32_t NativeParamGetText(const SNativeImeParam* record, QVString& text);
int32_t NativeParamGetText(const SNativeBoardParam* record, QVString& text);
int32_t NativeParamSetText(SNativeImeParam* record, const QVString& text);
int32_t NativeParamSetText(SNativeBoardParam* record, const QVString& text);
int32_t NativeParamGetSecondText(const SNativeImeParam* record, QVString& text);
int32_t NativeParamGetSecondText(const SNativeBoardParam* record, QVString& text);
int32_t NativeParamSetSecondText(SNativeImeParam* record, const QVString& text);
int32_t NativeParamSetSecondText(SNativeBoardParam* record, const QVString& text);

int32_t NativeParamGetFont(const SNativeImeParam* record, QVFont& font);
int32_t NativeParamSetFont(SNativeImeParam* record, const QVFont& font);
int32_t NativeParamGetWide(const SNativeImeParam* record, uint64_t& value);
int32_t NativeParamSetWide(SNativeImeParam* record, uint64_t value);
int32_t NativeParamGetImeRect(const SNativeImeParam* record, SRect& rect);
int32_t NativeParamSetImeRect(SNativeImeParam* record, const SRect& rect);
int32_t NativeParamGetPointer(const SNativeImeParam* record, void*& pointer);

int32_t NativeParamSetHandled(SNativeGestureParam* record, int32_t handled);
int32_t NativeParamGetGestureStart(const SNativeGestureParam* record, int32_t& x, int32_t& y);
int32_t NativeParamGetGesturePoint(const SNativeGestureParam* record, int32_t& x, int32_t& y);
int32_t NativeParamIsGesture(const SNativeGestureParam* record);
int32_t NativeParamGetStartArgument(const SNativeGestureParam* record, double& value);
int32_t NativeParamGetArgument(const SNativeGestureParam* record, double& value);
// The rotation of an argument in degrees: 0 is just short of -360, 65535 just short of 360.
int32_t NativeParamGetStartAngle(const SNativeGestureParam* record, double& degrees);
int32_t NativeParamGetAngle(const SNativeGestureParam* record, double& degrees);

int32_t NativeParamGetTimerTime(const SNativeTimerParam* record, QVTimeSecond& time);

int32_t NativeParamGetToolId(const SNativeToolTipParam* record, uint64_t& id);
int32_t NativeParamGetToolPoint(const SNativeToolTipParam* record, double& x, double& y);
int32_t ToolTipParamSetText(SNativeToolTipParam* record, const QVString& text);

// The drop target's way to a window's OnDrop. `keyState` holds the kPointer* bits of the
// held buttons and modifiers; `effect` receives the chosen effect as an allowed-effects bit
// (1 copy, 2 move, 4 link), 0 when the choice was not allowed. Answers 0, or 1 for a null
// record.
int32_t NativeWindowDispatchDrop(SNativeWindow* window, int32_t kind, QVDropData* data, uint64_t keyState,
                                 int32_t screenX, int32_t screenY, int32_t& effect, int32_t allowedEffects);

}  // namespace Quivane::Legacy
