#include "platform/api/NativeWindowControls.h"

#include <cstring>

#include "foundation/QVException.h"
#include "platform/api/NativeWindowMessages.h"
#include "platform/api/QVProcedureSource.h"
#include "platform/posix/NativeWindowState.h"
#include "platform/posix/QVNativeWindowTable.h"

namespace Quivane::Legacy {

namespace {

bool Live(const SNativeWindow* window) { return window && window->handle && WindowingState().backEnd; }

// The lowest id not in the map: walking in id order, each id equal to the candidate moves
// it on, and the first gap ends the walk.
template <typename T>
uint32_t ChooseId(const std::map<uint32_t, T>& map) {
  uint32_t candidate = 1;
  for (const auto& entry : map) {
    if (entry.first != candidate) break;
    ++candidate;
  }
  return candidate;
}

SNativeWindow::SControl* FindControl(SNativeWindow* window, uint32_t id) {
  if (!Live(window)) return nullptr;
  auto found = window->controls.find(id);
  return found == window->controls.end() ? nullptr : &found->second;
}

// A control's window exists until the control is removed or its parent goes.
bool ControlExists(const SNativeWindow::SControl& control) {
  return control.handle && QVNativeWindowTable::Exists(control.handle);
}

// A control draws through the window's paint callback, which learns the control's id.
int64_t ChildControlProcedure(NativeWindow parentHandle, uint32_t id, const SNativeMessage& message) {
  if (message.message != kMessageExpose) return 0;
  SNativeWindow* parent = NativeWindowFromHandle(parentHandle);
  if (!parent || !parent->callbacks.OnPaint) return 0;
  SNativePaintParam param;
  param.kind = 2;
  param.paintRect = SRect{UnpackWord(message.lParam, 0), UnpackWord(message.lParam, 1),
                          UnpackWord(message.lParam, 2), UnpackWord(message.lParam, 3)};
  param.window = parent;
  param.controlId = static_cast<int32_t>(id);
  CallGuarded(parent->callbacks.OnPaint, parent, &param);
  return 0;
}

template <typename F>
F Resolve(QVProcedureSource& library, const char* name) {
  return reinterpret_cast<F>(library.GetProcAddress(QVString(name)));
}

}  // namespace

uint32_t NativeWindowCreateBoard(SNativeWindow* window, std::shared_ptr<QVProcedureSource> library) {
  std::shared_ptr<QVProcedureSource> held = std::move(library);
  if (!Live(window)) return 0;
  uint32_t id = ChooseId(window->controls);
  CreateBoardFunction create = nullptr;
  if (held && !(create = Resolve<CreateBoardFunction>(*held, "CreateBoard"))) ThrowQVException(1);
  NativeWindow parentHandle = window->handle;
  NativeWindow handle = QVNativeWindowTable::Register([parentHandle, id](const SNativeMessage& message) {
    return ChildControlProcedure(parentHandle, id, message);
  });
  QVWindowBackEnd& backEnd = *WindowingState().backEnd;
  uint64_t surface = backEnd.CreateChildSurface(handle, window->surface);
  int32_t ok = surface != 0;
  if (ok && create) create(&ok, nullptr, parentHandle, id, &BoardRequestCallback);
  if (!ok) {
    if (surface) backEnd.DestroySurface(surface);
    QVNativeWindowTable::Unregister(handle);
    ThrowQVException(1);
  }
  window = NativeWindowFromHandle(parentHandle);
  if (!window) return 0;  // the board's creation closed the window
  SNativeWindow::SControl& control = window->controls[id];
  control.isBoard = held != nullptr;
  control.handle = handle;
  control.surface = surface;
  control.rect = SRect{0, 0, 1, 1};
  return id;
}

void NativeWindowTellBoard(SNativeWindow* window, std::shared_ptr<QVProcedureSource> library, int32_t value,
                           QVString& reply, const QVString& request) {
  std::shared_ptr<QVProcedureSource> held = std::move(library);
  if (!held) return;
  auto tell = Resolve<TellBoardFunction>(*held, "TellBoard");
  auto destroy = Resolve<DestroyStringFunction>(*held, "DestroyString");
  if (!tell || !destroy) ThrowQVException(1);
  std::u16string text = request.ToU16String();
  int32_t ok = 0, length = 0;
  char16_t* units = nullptr;
  tell(&ok, window ? window->handle : 0, value, &units, &length, text.c_str());
  if (!ok) {
    destroy(units);
    ThrowQVException(1);
  }
  try {
    reply = QVString(units, length);
  } catch (...) {
    destroy(units);
    throw;
  }
  destroy(units);
}

void BoardRequestCallback(NativeWindow window, int32_t value, char16_t** out, const char16_t* text,
                          int32_t length, BoardAllocate allocate) {
  // Called from the board's code: nothing may leave here.
  try {
    SNativeWindow* record = window ? NativeWindowFromHandle(window) : nullptr;
    if (!record || !record->callbacks.OnBoardText) return;
    SNativeBoardParam param;
    param.value = value;
    param.request = text && length > 0 ? QVString(text, length) : QVString();
    CallGuarded(record->callbacks.OnBoardText, record, &param);
    if (!out || !allocate) return;
    int32_t replyLength = param.reply.GetLength();
    allocate(out, replyLength);
    if (*out && replyLength > 0)
      std::memcpy(*out, param.reply.GetBuffer(), static_cast<size_t>(replyLength) * sizeof(char16_t));
  } catch (...) {
  }
}

void NativeWindowShowControl(SNativeWindow* window, uint32_t id, int32_t show) {
  SNativeWindow::SControl* control = FindControl(window, id);
  if (!control || !ControlExists(*control)) return;
  control->visible = show != 0;
  WindowingState().backEnd->ShowSurface(control->surface, control->visible);
}

void NativeWindowMoveControl(SNativeWindow* window, uint32_t id, const SRect& rect) {
  SNativeWindow::SControl* control = FindControl(window, id);
  if (!control || !ControlExists(*control) || rect.IsEmpty()) return;
  control->rect = rect;
  WindowingState().backEnd->SetSurfaceFrame(control->surface, rect);
}

void NativeWindowEnableControl(SNativeWindow* window, uint32_t id, int32_t enable) {
  SNativeWindow::SControl* control = FindControl(window, id);
  if (!control || (control->enabled != 0) == (enable != 0)) return;
  control->enabled = enable != 0;
  if (!window->controlsDisabled && ControlExists(*control))
    WindowingState().backEnd->EnableSurface(control->surface, enable != 0);
}

void NativeWindowSetControlsDisabled(SNativeWindow* window, int32_t disabled) {
  if (!Live(window) || (window->controlsDisabled != 0) == (disabled != 0)) return;
  window->controlsDisabled = disabled != 0;
  QVWindowBackEnd& backEnd = *WindowingState().backEnd;
  uint64_t focus = backEnd.GetFocusSurface();
  bool focusMoved = false;
  for (auto& [id, control] : window->controls) {
    if (!control.isBoard || !ControlExists(control)) continue;
    if (disabled && !focusMoved && focus && focus == control.surface) {
      focusMoved = true;
      if (SNativeWindow* application = NativeWindowFromHandle(WindowingState().applicationWindow))
        backEnd.SetInputFocus(application->surface);
    }
    backEnd.EnableSurface(control.surface, !disabled && control.enabled);
  }
}

void NativeWindowRemoveControl(SNativeWindow* window, uint32_t id) {
  SNativeWindow::SControl* control = FindControl(window, id);
  if (!control || !ControlExists(*control)) return;
  WindowingState().backEnd->DestroySurface(control->surface);
  QVNativeWindowTable::Unregister(control->handle);
  window->controls.erase(id);
}

NativeWindow NativeWindowGetControl(SNativeWindow* window, uint32_t id) {
  SNativeWindow::SControl* control = FindControl(window, id);
  return control && ControlExists(*control) ? control->handle : 0;
}

uint32_t NativeWindowAddToolTip(SNativeWindow* window, const SRect& rect) {
  if (!Live(window)) return 0;
  std::unique_ptr<QVToolTipControl>& control = WindowingState().toolTip;
  if (!control) control = std::make_unique<QVToolTipControl>();
  uint32_t id = ChooseId(window->toolTips);
  window->toolTips[id] = {rect, nullptr};
  return id;
}

void NativeWindowRemoveToolTip(SNativeWindow* window, uint32_t id) {
  if (!Live(window) || !window->toolTips.erase(id)) return;
  if (QVToolTipControl* control = WindowingState().toolTip.get()) control->ToolRemoved(window->handle, id);
}

void NativeWindowRemoveAllToolTips(SNativeWindow* window) {
  if (!window) return;
  window->toolTips.clear();
  if (QVToolTipControl* control = WindowingState().toolTip.get()) control->ToolRemoved(window->handle, 0);
}

bool NativeWindowGetToolTipText(SNativeWindow* window, uint32_t id, double x, double y, QVString& text) {
  if (!Live(window) || !window->callbacks.OnToolTipText) return false;
  auto found = window->toolTips.find(id);
  if (found == window->toolTips.end()) return false;
  if (!found->second.text) {
    NativeWindow handle = window->handle;
    SNativeToolTipParam param;
    param.toolId = id;
    param.x = x;
    param.y = y;
    param.text = std::make_shared<QVString>();
    CallGuarded(window->callbacks.OnToolTipText, window, &param);
    if (!(window = NativeWindowFromHandle(handle))) return false;
    found = window->toolTips.find(id);
    if (found == window->toolTips.end()) return false;
    found->second.text = param.text ? param.text : std::make_shared<QVString>();
  }
  // The tip's buffer holds 1024 units with the terminator.
  int32_t length = found->second.text->GetLength();
  if (length < 1 || length > 1023) return false;
  text = *found->second.text;
  return true;
}

}  // namespace Quivane::Legacy
