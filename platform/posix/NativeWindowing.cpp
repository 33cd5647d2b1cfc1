#include <memory>

#include "foundation/QVException.h"
#include "platform/api/NativeWindowMessages.h"
#include "platform/api/NativeWindowOperations.h"
#include "platform/posix/NativeWindowState.h"
#include "platform/posix/QVMessageQueue.h"
#include "platform/posix/QVNativeApplication.h"
#include "platform/posix/QVNativeWindowTable.h"

namespace Quivane::Legacy {

namespace {

bool IsEmpty(const SRect& r) { return r.left >= r.right || r.top >= r.bottom; }

// Joins the back end's events to the loop and makes paints when nothing else waits.
class QVWindowEventSource : public QVMessageQueue::IEventSource {
 public:
  int GetFd() const override {
    QVWindowBackEnd* backEnd = WindowingState().backEnd;
    return backEnd ? backEnd->GetEventFd() : -1;
  }
  void Pump() override {
    if (QVWindowBackEnd* backEnd = WindowingState().backEnd) backEnd->PumpEvents();
  }
  bool TakeIdle(SNativeMessage& message, const SNativeMessageFilter& filter, bool) override {
    if (filter.window == kThreadMessagesOnly) return false;
    if ((filter.minMessage || filter.maxMessage) &&
        (kMessagePaint < filter.minMessage || kMessagePaint > filter.maxMessage))
      return false;
    SNativeWindowingState& state = WindowingState();
    for (auto& [handle, entry] : state.handles) {
      if (filter.window != 0 && filter.window != handle) continue;
      SNativeWindow* record = entry.record;
      if (!record || record->destroying || IsEmpty(record->pendingPaint)) continue;
      // The paint stays pending until the procedure takes it, so peeking changes nothing.
      message = SNativeMessage{handle, kMessagePaint, 0, 0};
      return true;
    }
    return false;
  }
};

QVWindowEventSource g_eventSource;

}  // namespace

SNativeWindowingState& WindowingState() {
  static SNativeWindowingState state;
  return state;
}

SNativeWindow* NativeWindowFromHandle(NativeWindow handle) {
  auto& handles = WindowingState().handles;
  auto found = handles.find(handle);
  return found == handles.end() ? nullptr : found->second.record;
}

void ApplyStacking() {
  SNativeWindowingState& state = WindowingState();
  std::vector<uint64_t> surfaces;
  for (NativeWindow handle : state.stacking.TopFirst()) {
    auto found = state.handles.find(handle);
    if (found != state.handles.end() && found->second.surface) surfaces.push_back(found->second.surface);
  }
  if (state.backEnd) state.backEnd->Restack(surfaces);
}

void InitializeNativeWindowing() {
  SNativeWindowingState& state = WindowingState();
  if (state.initialised) return;
  state.backEnd = QVWindowBackEnd::Get();
  if (!state.backEnd) ThrowQVException(1);
  QVMessageQueue::ForCurrentThread()->SetEventSource(&g_eventSource);
  int32_t pointerX = 0, pointerY = 0;
  state.backEnd->GetPointerPosition(pointerX, pointerY);
  InstallKeyLayer(pointerX, pointerY);
  state.interfaceThread = QVMessageQueue::CurrentThreadId();
  state.serviceWindow = QVNativeWindowTable::Register([](const SNativeMessage& message) -> int64_t {
    if (message.message == kMessageBusyCursor) ApplyBusyCursor();
    return 0;
  });
  state.initialised = true;
}

void ShutdownNativeWindowing() {
  SNativeWindowingState& state = WindowingState();
  if (!state.initialised) return;
  RemoveKeyLayer();
  if (state.toolTip) state.toolTip->Close();
  state.toolTip.reset();
  QVMessageQueue::ForCurrentThread()->SetEventSource(nullptr);
  QVNativeWindowTable::Unregister(state.serviceWindow);
  state.serviceWindow = 0;
  // The back end's cursors go with it; the count outlives windowing, as it may be raised
  // from any thread at any time.
  if (state.waitCursor) state.backEnd->DeleteCursor(state.waitCursor);
  state.waitCursor = 0;
  state.busyShown = false;
  state.backEnd = nullptr;
  state.initialised = false;
}

SNativeWindow* NativeWindowCreate(const SNativeWindowCallbacks& callbacks, uint32_t level, uint32_t flags,
                                  uint32_t type, uint32_t extendedFlags, SNativeWindow* parent,
                                  void* ownerObject) {
  InitializeNativeWindowing();
  SNativeWindowingState& state = WindowingState();
  if (type == kWindowTypeApplication && state.applicationWindow != 0) ThrowQVException(1);
  if (parent && parent->handle) {
    if (parent->child || parent->level != level || type == kWindowTypeApplication) ThrowQVException(2);
  }
  auto record = std::make_unique<SNativeWindow>();
  record->callbacks = callbacks;
  record->level = level;
  record->flags = flags;
  record->type = type;
  record->extendedFlags = extendedFlags;
  record->ownerObject = ownerObject;

  NativeWindow handle = QVNativeWindowTable::Register(&NativeWindowProc);
  SSurfaceSpec spec{SRect{50, 50, 690, 530}, (flags & kWindowFlagFramed) != 0,
                    (flags & kWindowFlagLayered) != 0, level >= kTopLevel};
  uint64_t surface = 0;
  try {
    surface = state.backEnd->CreateSurface(handle, spec);
  } catch (...) {
    QVNativeWindowTable::Unregister(handle);
    throw;
  }
  record->handle = handle;
  record->surface = surface;
  state.handles[handle] = {record.get(), surface};
  if (parent && parent->handle) {
    parent->child = record.get();
    record->parent = parent;
  }
  state.stacking.Add(handle, level, record->parent ? record->parent->handle : 0);
  ApplyStacking();

  int created = 1;
  if (record->callbacks.OnCreate) {
    try {
      created = record->callbacks.OnCreate(record.get());
    } catch (...) {
      created = 0;
    }
  }
  if (!created) {
    // The record goes first, so the destroy notice finds none.
    state.handles[handle].record = nullptr;
    if (record->parent) record->parent->child = nullptr;
    DestroyWindowHandle(handle);
    ThrowQVException(1);
  }
  if (type == kWindowTypeApplication) state.applicationWindow = handle;
  return record.release();
}

void NativeWindowReleaseRelations(SNativeWindow* window, int32_t activateNext) {
  if (!window) return;
  SNativeWindowingState& state = WindowingState();
  NativeWindow active = state.activeWindow;
  if (window->modalLoop && !window->modalLoop->done) {
    window->modalLoop->done = 1;
    window->modalLoop->result = 0;
  }
  bool activeIsOurs = false;
  for (SNativeWindow* w = window; w; w = w->child) activeIsOurs = activeIsOurs || w->handle == active;
  SNativeWindow* formerParent = window->parent;
  if (formerParent) formerParent->child = nullptr;
  window->parent = nullptr;
  // A child may outlive this window's record: it must not keep pointing at it.
  if (window->child) window->child->parent = nullptr;
  window->child = nullptr;
  if (!activateNext || window->handle == state.applicationWindow || active == 0) return;
  if (!activeIsOurs) return;
  state.activeWindow = 0;
  if (formerParent) {
    NativeWindowActivate(formerParent);
    return;
  }
  for (NativeWindow below = state.stacking.Below(window->handle); below;
       below = state.stacking.Below(below)) {
    SNativeWindow* candidate = NativeWindowFromHandle(below);
    if (candidate && !candidate->destroying && state.backEnd->IsSurfaceVisible(candidate->surface)) {
      NativeWindowActivate(candidate);
      return;
    }
  }
}

void NativeWindowDestroy(SNativeWindow* window, int32_t activateNext) {
  if (!window || !window->handle || window->destroying) return;
  window->destroying = 1;
  NativeWindowReleaseRelations(window, activateNext);
  // The owner may free the record from its destroy notice: only the handle is used after.
  DestroyWindowHandle(window->handle);
}

void NativeWindowDelete(SNativeWindow* window) {
  if (!window || window->deleted) return;
  window->deleted = 1;
  if (window->handle) {
    if (window->destroying) {
      WindowingState().handles[window->handle].record = nullptr;
      window->handle = 0;
    } else {
      NativeWindowDestroy(window, 1);
    }
  }
  for (auto& [id, control] : window->controls)
    if (control.handle) QVNativeWindowTable::Unregister(control.handle);
  delete window;
}

void DestroyWindowHandle(NativeWindow handle) {
  SNativeWindowingState& state = WindowingState();
  auto found = state.handles.find(handle);
  if (found == state.handles.end()) return;
  QVNativeWindowTable::Dispatch(SNativeMessage{handle, kMessageDestroy, 0, 0});
  found = state.handles.find(handle);
  if (found == state.handles.end()) return;
  if (SNativeWindow* record = found->second.record) {
    record->handle = 0;
    record->modalLoop = nullptr;
    record->toolTips.clear();
    if (state.toolTip) state.toolTip->ToolRemoved(handle, 0);
    // The controls' surfaces go with the window's; their windows go now.
    for (auto& [id, control] : record->controls) {
      QVNativeWindowTable::Unregister(control.handle);
      control.handle = 0;
    }
  }
  uint64_t surface = found->second.surface;
  state.handles.erase(found);
  state.stacking.Remove(handle);
  if (state.activeWindow == handle) state.activeWindow = 0;
  if (state.captureWindow == handle) state.captureWindow = 0;
  QVMessageQueue::ForCurrentThread()->KillTimer(handle, 1);
  QVNativeWindowTable::Unregister(handle);
  if (state.backEnd) state.backEnd->DestroySurface(surface);
  if (handle == state.applicationWindow) {
    state.applicationWindow = 0;
    state.applicationShown = false;
    QVNativeApplication::NotifyQuit(QVNativeApplication::Get());
    QVMessageQueue::ForCurrentThread()->PostQuit(0);
  }
}

void NativeWindowRaiseLevel(SNativeWindow* window) {
  if (!window || !window->handle) return;
  WindowingState().stacking.Raise(window->handle);
  ApplyStacking();
}

// Bands are kept by the stacking list itself; closing a window leaves nothing to give back.
void NativeWindowResetLevel(SNativeWindow*) {}

}  // namespace Quivane::Legacy
