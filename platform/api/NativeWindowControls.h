#pragma once

#include <cstdint>
#include <memory>

#include "appcore/SRect.h"
#include "foundation/QVString.h"
#include "platform/api/NativeWindow.h"

namespace Quivane::Legacy {

class QVProcedureSource;

// Child controls and boards of a window, under control ids from 1 (the lowest free one).
// A board is a control run by a plug-in library exporting these functions; the layer makes
// the board's surface and passes the board the framework window and the control id:
//   "CreateBoard"(ok, program instance (null), window, control id, request callback)
//   "TellBoard"(ok, window, request value, out reply units, out reply length, request text)
//   "DestroyString"(reply units) frees a reply of "TellBoard".
using BoardAllocate = void (*)(char16_t** buffer, int32_t length);
using BoardRequestFunction = void (*)(NativeWindow window, int32_t value, char16_t** out,
                                      const char16_t* text, int32_t length, BoardAllocate allocate);
using CreateBoardFunction = void (*)(int32_t* ok, void* instance, NativeWindow window, uint32_t id,
                                     BoardRequestFunction callback);
using TellBoardFunction = void (*)(int32_t* ok, NativeWindow window, int32_t value, char16_t** reply,
                                   int32_t* replyLength, const char16_t* request);
using DestroyStringFunction = void (*)(char16_t* reply);

// A plain child control without a library, a board with one. 0 for a record without
// window; throws QVException 1 when the surface or the board cannot be made (nothing is
// kept then). The library reference is let go before the return.
uint32_t NativeWindowCreateBoard(SNativeWindow* window, std::shared_ptr<QVProcedureSource> library);
// Sends a request to the board; its reply replaces `reply`. Nothing without a library;
// QVException 1 when the library lacks a function or the board fails.
void NativeWindowTellBoard(SNativeWindow* window, std::shared_ptr<QVProcedureSource> library, int32_t value,
                           QVString& reply, const QVString& request);
// A board's way back to the window's OnBoardText; the reply goes into a buffer of the
// board's `allocate` when both it and `out` are given.
void BoardRequestCallback(NativeWindow window, int32_t value, char16_t** out, const char16_t* text,
                          int32_t length, BoardAllocate allocate);

void NativeWindowShowControl(SNativeWindow* window, uint32_t id, int32_t show);
void NativeWindowMoveControl(SNativeWindow* window, uint32_t id, const SRect& rect);
void NativeWindowEnableControl(SNativeWindow* window, uint32_t id, int32_t enable);
// While set, every board is disabled (plain controls keep their state); the focus leaves
// a board that is being disabled for the application window.
void NativeWindowSetControlsDisabled(SNativeWindow* window, int32_t disabled);
// The entry stays when the control's surface is already gone.
void NativeWindowRemoveControl(SNativeWindow* window, uint32_t id);
// The control's own window, 0 for none.
NativeWindow NativeWindowGetControl(SNativeWindow* window, uint32_t id);

// Tool-tip tools over client rectangles, under tool ids from 1 (the lowest free one).
uint32_t NativeWindowAddToolTip(SNativeWindow* window, const SRect& rect);
void NativeWindowRemoveToolTip(SNativeWindow* window, uint32_t id);
void NativeWindowRemoveAllToolTips(SNativeWindow* window);
// The text a tip shows for a tool, with the pointer at a client point: asked of
// OnToolTipText once and kept. False for an unknown tool or a text that is empty or of
// 1024 units or more.
bool NativeWindowGetToolTipText(SNativeWindow* window, uint32_t id, double x, double y, QVString& text);

}  // namespace Quivane::Legacy
