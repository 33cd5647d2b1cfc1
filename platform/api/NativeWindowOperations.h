#pragma once

#include <cstdint>

#include "appcore/SRect.h"
#include "foundation/QVString.h"
#include "platform/api/NativeWindow.h"

namespace Quivane::Legacy {

struct QVNativeCursor;

// Operations on a native window. Each tolerates a null record or one without a window and
// then does nothing and answers 0, false or a zero rectangle.
void NativeWindowClose(SNativeWindow* window);
void NativeWindowShow(SNativeWindow* window, int32_t show);
// Each goes through the system command, so OnSysCommand may refuse it.
void NativeWindowMinimize(SNativeWindow* window);
void NativeWindowMaximize(SNativeWindow* window);
void NativeWindowRestore(SNativeWindow* window);
bool NativeWindowIsMinimized(SNativeWindow* window);
bool NativeWindowIsMaximized(SNativeWindow* window);
// The frame of the normal state, kept while the window is minimised or maximised.
void NativeWindowSetRestoredFrame(SNativeWindow* window, const SRect& frame);
void NativeWindowGetRestoredFrame(SNativeWindow* window, SRect& frame);
bool NativeWindowIsVisible(SNativeWindow* window);
bool NativeWindowIsActive(SNativeWindow* window);
void NativeWindowActivate(SNativeWindow* window);
void NativeWindowBringToFront(SNativeWindow* window);
void NativeWindowSetTitle(SNativeWindow* window, const QVString& title);
void NativeWindowGetTitle(SNativeWindow* window, QVString& title);
void NativeWindowSetSecondText(SNativeWindow* window, const QVString& text);
void NativeWindowSetFrame(SNativeWindow* window, const SRect& frame);
void NativeWindowGetFrame(SNativeWindow* window, SRect& frame);
void NativeWindowGetClientRect(SNativeWindow* window, SRect& rect);
void NativeWindowSetMinTrackSize(SNativeWindow* window, int32_t width, int32_t height);
void NativeWindowSetMaxTrackSize(SNativeWindow* window, int32_t width, int32_t height);
void NativeWindowSetMouseTransparent(SNativeWindow* window, int32_t value);
void NativeWindowInvalidateRect(SNativeWindow* window, const SRect& rect);
// Paints what is pending now, ahead of other input.
void NativeWindowUpdate(SNativeWindow* window);
void NativeWindowSetCursor(SNativeWindow* window, const QVNativeCursor* cursor);
SNativeWindow* NativeWindowGetChild(SNativeWindow* window);
SNativeWindow* NativeWindowGetParent(SNativeWindow* window);
void* NativeWindowGetOwner(SNativeWindow* window);
uint32_t NativeWindowGetFlags(SNativeWindow* window);
uint32_t NativeWindowGetLevel(SNativeWindow* window);
uint32_t NativeWindowGetType(SNativeWindow* window);
uint32_t NativeWindowGetExtendedFlags(SNativeWindow* window);
bool NativeWindowHasHandle(SNativeWindow* window);
int32_t NativeWindowClientToScreen(SNativeWindow* window, int32_t& outX, int32_t& outY, int32_t x, int32_t y);
int32_t NativeWindowScreenToClient(SNativeWindow* window, int32_t& outX, int32_t& outY, int32_t x, int32_t y);
int32_t NativeWindowClientToScreenD(SNativeWindow* window, double& outX, double& outY, double x, double y);
int32_t NativeWindowScreenToClientD(SNativeWindow* window, double& outX, double& outY, double x, double y);
// Between a window's frame and its client rectangle, both in screen points, for windows of
// the given flags and type. The layer's windows have no non-client area: a window manager
// draws its frame outside the window, so the two rectangles are the same for every style.
void FrameFromClientForFlags(SRect& out, const SRect& client, uint32_t flags, uint32_t type);
void ClientFromFrameForFlags(SRect& out, const SRect& frame, uint32_t flags, uint32_t type);
int32_t NativeWindowSetFocus(SNativeWindow* window);
bool NativeWindowHasFocus(SNativeWindow* window);
// The window's input method: open or closed (0 for a gone window), native full-width
// conversion while open, and completion of a running composition, which first asks the
// window's input-method callback (kind 6) and completes only when it sets the value.
void NativeWindowSetImeOpen(SNativeWindow* window, int32_t open);
int32_t NativeWindowIsImeOpen(SNativeWindow* window);
void NativeWindowSetImeNativeMode(SNativeWindow* window);
void NativeWindowCompleteComposition(SNativeWindow* window);
// The record of the window of ours holding the keyboard focus, or null.
SNativeWindow* GetFocusWindowRecord();
// Taking the capture from another window tells that one (mouse kind 14), as does releasing it.
int32_t NativeWindowSetCapture(SNativeWindow* window);
void NativeWindowReleaseCapture(SNativeWindow* window);
bool NativeWindowHasCapture(SNativeWindow* window);
SNativeWindow* GetCaptureWindowRecord();
// The period in seconds; one timer a window, restarted by a second call.
int32_t NativeWindowSetTimer(SNativeWindow* window, double seconds);
void NativeWindowKillTimer(SNativeWindow* window);
bool NativeWindowIsTimerRunning(SNativeWindow* window);
// Refused (0) while the window is being destroyed.
int32_t NativeWindowPostCall(SNativeWindow* window, uint64_t value);
int32_t NativeWindowRunModalLoop(SNativeWindow* window);
void NativeWindowEndModalLoop(SNativeWindow* window, int32_t result);
bool NativeWindowIsInModalLoop(SNativeWindow* window);
SNativeWindow* GetApplicationWindowRecord();
// The record of the window of ours shown at a screen point, or null.
SNativeWindow* WindowRecordFromPoint(int32_t x, int32_t y);
// Asks the owner for the cursor again (mouse kind 15) when the pointer is over the window
// and either inside the client rectangle with no capture anywhere or captured by it.
void NativeWindowRefreshCursor(SNativeWindow* window, const SRect& rect);
// The wait cursor while any thread is busy; counted, so calls nest. Any thread may call
// them; the cursor itself changes on the user-interface thread.
void BeginBusyCursor();
void EndBusyCursor();

}  // namespace Quivane::Legacy
