#include "gui/window/QVWindowRegistry.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdlib>

#include "appcore/QVModalModeManager.h"
#include "appcore/input/PenSinkState.h"
#include "gui/window/QVSash.h"
#include "gui/window/QVWindow.h"
#include "gui/window/QVWindowCursorService.h"
#include "gui/window/QVWindowTitleBar.h"
#include "platform/api/NativeMonitors.h"
#include "platform/api/NativeWindow.h"
#include "platform/api/NativeWindowControls.h"
#include "platform/api/NativeWindowOperations.h"

namespace Quivane {

using namespace Legacy;

namespace {

std::unique_ptr<QVWindowRegistry>& Instance() {
  static std::unique_ptr<QVWindowRegistry> instance;
  return instance;
}

std::function<bool()>& SystemDialogQuery() {
  static std::function<bool()> query;
  return query;
}

void Remove(std::vector<SNativeWindow*>& list, SNativeWindow* record) {
  list.erase(std::remove(list.begin(), list.end(), record), list.end());
}

void PushFront(std::vector<SNativeWindow*>& list, SNativeWindow* record) {
  Remove(list, record);
  list.insert(list.begin(), record);
}

// Whether `owner` is the window itself or one of the windows that own it.
bool IsSelfOrOwner(SNativeWindow* window, SNativeWindow* owner) {
  for (SNativeWindow* w = window; w; w = w->parent)
    if (w == owner) return true;
  return false;
}

// The snapping reach, in device pixels: the display scale does not widen it.
constexpr int32_t kSnapDistance = 8;
constexpr int64_t kFar = INT64_MAX;

struct STarget {
  SRect rect;
  bool inside = false;  // a monitor's work area, which holds the window rather than abuts it
};

struct SCandidate {
  int64_t distance = kFar;
  int32_t position = 0;
  bool found = false;
  void Offer(int64_t d, int32_t p) {
    if (d > kSnapDistance) return;
    if (!found || d < distance) {
      distance = d;
      position = p;
      found = true;
    }
  }
};

// One pass along an axis. `low` and `high` are the edges of the frame on that axis, the
// target edges likewise; the other axis decides which targets are in range.
void SnapAxis(int32_t& low, int32_t& high, int32_t crossLow, int32_t crossHigh,
              const std::vector<STarget>& targets, bool horizontal, int32_t type) {
  SCandidate lowCandidate, highCandidate;
  for (const STarget& t : targets) {
    const int32_t tLow = horizontal ? t.rect.left : t.rect.top;
    const int32_t tHigh = horizontal ? t.rect.right : t.rect.bottom;
    const int32_t tCrossLow = horizontal ? t.rect.top : t.rect.left;
    const int32_t tCrossHigh = horizontal ? t.rect.bottom : t.rect.right;
    if (crossHigh < tCrossLow || crossLow > tCrossHigh) continue;
    {
      const int64_t toLow = std::llabs(int64_t{low} - tLow);
      const int64_t toHigh = t.inside && low >= tHigh ? kFar : std::llabs(int64_t{low} - tHigh);
      if (toLow <= toHigh)
        lowCandidate.Offer(toLow, tLow);
      else
        lowCandidate.Offer(toHigh, tHigh);
    }
    {
      const int64_t toHigh = std::llabs(int64_t{high} - tHigh);
      const int64_t toLow = t.inside && high < tLow ? kFar : std::llabs(int64_t{high} - tLow);
      if (toHigh < toLow)
        highCandidate.Offer(toHigh, tHigh);
      else
        highCandidate.Offer(toLow, tLow);
    }
  }
  if (type == 1) {
    if (lowCandidate.found && (!highCandidate.found || lowCandidate.distance <= highCandidate.distance)) {
      high += lowCandidate.position - low;
      low = lowCandidate.position;
    } else if (highCandidate.found) {
      low += highCandidate.position - high;
      high = highCandidate.position;
    }
    return;
  }
  // Which sizing types move the low and the high edge of this axis.
  const bool movesLow =
      horizontal ? (type == 3 || type == 5 || type == 8) : (type == 2 || type == 3 || type == 4);
  const bool movesHigh =
      horizontal ? (type == 4 || type == 6 || type == 9) : (type == 7 || type == 8 || type == 9);
  if (movesLow && lowCandidate.found) low = lowCandidate.position;
  if (movesHigh && highCandidate.found) high = highCandidate.position;
}

}  // namespace

void QVWindowRegistry::Create() {
  if (Instance()) return;
  InitializeNativeWindowing();
  Instance().reset(new QVWindowRegistry());
  SetPenPacketWindowHook(&QVWindow::DispatchPenPacket);
  QVCursorService::Install(std::make_shared<QVWindowCursorService>());
}

void QVWindowRegistry::Destroy() {
  if (!Instance()) return;
  SetPenPacketWindowHook({});
  QVCursorService::Install(nullptr);
  Instance().reset();
  ShutdownNativeWindowing();
}

QVWindowRegistry* QVWindowRegistry::Get() { return Instance().get(); }

void QVWindowRegistry::SetSystemDialogQuery(std::function<bool()> query) {
  SystemDialogQuery() = std::move(query);
}

bool QVWindowRegistry::IsSystemDialogOpen() { return SystemDialogQuery() && SystemDialogQuery()(); }

void QVWindowRegistry::Register(const std::shared_ptr<QVWindow>& window) {
  QVWindowRegistry* r = Get();
  if (!r || !window) return;
  SNativeWindow* record = window->GetNativeWindow();
  r->m_windows.push_back(window);
  switch (window->GetKind()) {
    case QVWindow::kKindDialog:
      PushFront(r->m_modalDialogs, record);
      break;
    case QVWindow::kKindModalPopup:
      PushFront(r->m_modalPopups, record);
      break;
    case kWindowTypeMainFrame:
      PushFront(r->m_mainFrames, record);
      break;
    case QVWindow::kKindFloating:
      PushFront(r->m_floating, record);
      break;
    default:
      break;
  }
  if (!(window->GetBehaviour() & QVWindow::kBehaviourNotActivatable)) PushFront(r->m_activatable, record);
}

void QVWindowRegistry::Unregister(QVWindow& window) {
  QVWindowRegistry* r = Get();
  if (!r) return;
  SNativeWindow* record = window.GetNativeWindow();
  for (auto* list :
       {&r->m_modalDialogs, &r->m_modalPopups, &r->m_mainFrames, &r->m_floating, &r->m_activatable})
    Remove(*list, record);
  std::erase_if(r->m_windows, [&](const auto& w) { return w.get() == &window; });
}

void QVWindowRegistry::BringToFront(QVWindow& window) {
  QVWindowRegistry* r = Get();
  if (!r) return;
  SNativeWindow* record = window.GetNativeWindow();
  if (window.GetKind() == kWindowTypeMainFrame) PushFront(r->m_mainFrames, record);
  if (window.GetKind() == QVWindow::kKindDialog) PushFront(r->m_modalDialogs, record);
  if (window.GetKind() == QVWindow::kKindModalPopup) PushFront(r->m_modalPopups, record);
  if (!(window.GetBehaviour() & QVWindow::kBehaviourNotActivatable)) PushFront(r->m_activatable, record);
}

QVWindowRegistry::Record QVWindowRegistry::GetFrontModalDialog() {
  QVWindowRegistry* r = Get();
  return r && !r->m_modalDialogs.empty() ? r->m_modalDialogs.front() : nullptr;
}

QVWindowRegistry::Record QVWindowRegistry::DeepestOwned(Record record) {
  while (record && record->child) record = record->child;
  return record;
}

bool QVWindowRegistry::IsBelowModal(QVWindow& window) {
  SNativeWindow* dialog = GetFrontModalDialog();
  SNativeWindow* self = window.GetNativeWindow();
  if (!dialog || !self || dialog == self) return false;
  if (self->level < dialog->level) return true;
  return self->level == dialog->level && !IsSelfOrOwner(self, dialog);
}

bool QVWindowRegistry::HasOpenPopup(QVWindow& window) {
  SNativeWindow* self = window.GetNativeWindow();
  for (SNativeWindow* w = self ? self->child : nullptr; w; w = w->child)
    if (w->type == QVWindow::kKindPopup) return true;
  return false;
}

bool QVWindowRegistry::IsShutOut(Record record, Record frontPopup) {
  if (!frontPopup || !record) return false;
  if (record->type != QVWindow::kKindModalPopup) return true;
  // Usable: the front popup itself, and the owners reached from it through windows that
  // leave their owner usable.
  for (SNativeWindow* w = frontPopup; w; w = w->parent) {
    if (w == record) return false;
    if (!(w->extendedFlags & QVWindow::kBehaviourPopupLeavesOwner)) break;
  }
  return true;
}

bool QVWindowRegistry::IsShutOutByModalPopup(QVWindow& window) {
  QVWindowRegistry* r = Get();
  if (!r || r->m_modalPopups.empty()) return false;
  return IsShutOut(window.GetNativeWindow(), r->m_modalPopups.front());
}

bool QVWindowRegistry::IsWindowEnabled(QVWindow& window) {
  return !IsBelowModal(window) && !HasOpenPopup(window) && !IsShutOutByModalPopup(window);
}

int32_t QVWindowRegistry::GetBlockingState(QVWindow& window) {
  if (IsBelowModal(window)) return 2;
  if (HasOpenPopup(window)) return 3;
  if (IsShutOutByModalPopup(window)) return 4;
  return 1;
}

void QVWindowRegistry::IncrementModalCounter() {
  if (QVWindowRegistry* r = Get()) ++r->m_modalCounter;
}

void QVWindowRegistry::DecrementModalCounter() {
  QVWindowRegistry* r = Get();
  if (!r) return;
  assert(r->m_modalCounter > 0);
  if (--r->m_modalCounter != 0) return;
  if (const auto main = r->m_mainWindow.lock()) NativeWindowActivate(main->GetNativeWindow());
}

int32_t QVWindowRegistry::GetModalCounter() { return Get() ? Get()->m_modalCounter : 0; }

void QVWindowRegistry::UpdateEnabledState() {
  QVWindowRegistry* r = Get();
  if (!r) return;
  SNativeWindow* dialog = GetFrontModalDialog();
  SNativeWindow* popup = r->m_modalPopups.empty() ? nullptr : r->m_modalPopups.front();
  for (const auto& window : r->m_windows) {
    SNativeWindow* self = window->GetNativeWindow();
    bool blocked = false;
    if (r->m_menuMode)
      blocked = true;
    else if (dialog)
      blocked = IsBelowModal(*window);
    else if (popup)
      blocked = IsShutOut(self, popup);
    NativeWindowSetControlsDisabled(self, blocked ? 1 : 0);
  }
}

void QVWindowRegistry::SetMenuMode(bool on) {
  if (QVWindowRegistry* r = Get()) r->m_menuMode = on ? 1 : 0;
}

bool QVWindowRegistry::IsMenuMode() { return Get() && Get()->m_menuMode != 0; }

void QVWindowRegistry::SetMainWindow(const std::shared_ptr<QVWindow>& window) {
  QVWindowRegistry* r = Get();
  if (!r || r->m_mainWindow.lock() == window) return;
  r->m_mainWindow = window;
  UpdateActivation();
}

void QVWindowRegistry::SetApplicationActive(bool active) {
  QVWindowRegistry* r = Get();
  if (!r || (r->m_applicationActive != 0) == active) return;
  r->m_applicationActive = active ? 1 : 0;
  UpdateActivation();
  if (const auto key = r->m_keyWindow.lock()) key->SendKeyFocus(active);
}

void QVWindowRegistry::UpdateActivation() {
  QVWindowRegistry* r = Get();
  if (!r) return;
  const bool foreground = r->m_applicationActive && !IsSystemDialogOpen();
  SNativeWindow* dialog = GetFrontModalDialog();
  const auto main = r->m_mainWindow.lock();
  SNativeWindow* look = nullptr;
  if (foreground) look = dialog ? DeepestOwned(dialog) : (main ? main->GetNativeWindow() : nullptr);
  const bool plainActive = foreground && !dialog;
  // Looks change repaints; the list is copied as painting may close windows.
  const std::vector<std::shared_ptr<QVWindow>> windows = r->m_windows;
  for (const auto& window : windows) {
    switch (window->GetKind()) {
      case QVWindow::kKindModalPopup:
        break;
      case QVWindow::kKindApplication:
      case QVWindow::kKindActiveLook:
        window->SetActiveLook(plainActive);
        break;
      case kWindowTypeMainFrame:
        window->SetActiveLook(plainActive && window == main);
        break;
      default:
        window->SetActiveLook(window->GetNativeWindow() == look);
        break;
    }
  }
  SNativeWindow* key = nullptr;
  if (!r->m_modalPopups.empty())
    key = DeepestOwned(r->m_modalPopups.front());
  else if (dialog)
    key = DeepestOwned(dialog);
  else if (!r->m_activatable.empty())
    key = DeepestOwned(r->m_activatable.front());
  QVWindow* keyOwner = QVWindow::FromNative(key);
  const auto keyWindow = keyOwner ? keyOwner->GetSharedThis() : nullptr;
  const auto old = r->m_keyWindow.lock();
  if (r->m_applicationActive && old != keyWindow) {
    if (old) old->SendKeyFocus(false);
    if (keyWindow) keyWindow->SendKeyFocus(true);
  }
  r->m_keyWindow = keyWindow;
}

std::shared_ptr<QVWindow> QVWindowRegistry::FindKeyWindow(bool considerCapture) {
  QVWindowRegistry* r = Get();
  if (!r) return nullptr;
  if (considerCapture) {
    QVWindow* capture = QVWindow::FromNative(GetCaptureWindowRecord());
    if (capture && capture->GetRootView() && capture->GetRootView()->GetCaptureView())
      return capture->GetSharedThis();
  }
  if (auto key = r->m_keyWindow.lock()) return key;
  if (r->m_menuMode) {
    QVWindow* application = QVWindow::FromNative(GetApplicationWindowRecord());
    return application ? application->GetSharedThis() : nullptr;
  }
  return nullptr;
}

bool QVWindowRegistry::ReleaseKeyWindow(QVWindow& window) {
  QVWindowRegistry* r = Get();
  if (!r || r->m_keyWindow.lock().get() != &window) return false;
  window.SendKeyFocus(false);
  r->m_keyWindow.reset();
  return true;
}

std::shared_ptr<QVWindow> QVWindowRegistry::GetMainWindow() {
  return Get() ? Get()->m_mainWindow.lock() : nullptr;
}

std::shared_ptr<QVWindow> QVWindowRegistry::GetKeyWindow() {
  return Get() ? Get()->m_keyWindow.lock() : nullptr;
}

std::shared_ptr<QVWindow> QVWindowRegistry::GetCurrentWindow() {
  QVWindowRegistry* r = Get();
  if (!r) return nullptr;
  if (auto key = r->m_keyWindow.lock()) return key;
  if (r->m_modalCounter > 0) return r->m_mainWindow.lock();
  return r->m_lastActive.lock();
}

bool QVWindowRegistry::IsCurrentWindow(const QVWindow& window) { return GetCurrentWindow().get() == &window; }

void QVWindowRegistry::SetLastActiveWindow(const std::shared_ptr<QVWindow>& window) {
  if (QVWindowRegistry* r = Get()) r->m_lastActive = window;
}

std::shared_ptr<QVWindow> QVWindowRegistry::GetLastActiveWindow() {
  return Get() ? Get()->m_lastActive.lock() : nullptr;
}

bool QVWindowRegistry::SnapFrame(SRect& frame, QVWindow& window, int32_t sizingType, bool knownEdge) {
  QVWindowRegistry* r = Get();
  if (!r || (sizingType != 1 && !knownEdge)) return false;
  SRect s = frame;
  // A move by the system keeps its frame; only its title bar is kept reachable.
  if (knownEdge) SnapToTargets(s, window, sizingType);
  KeepTitleBarReachable(s, window, sizingType);
  if (s == frame) return false;
  frame = s;
  return true;
}

void QVWindowRegistry::SnapToTargets(SRect& s, QVWindow& window, int32_t sizingType) {
  QVWindowRegistry* r = Get();
  std::vector<STarget> targets;
  for (const auto& other : r->m_windows) {
    if (other.get() == &window || !NativeWindowIsVisible(other->GetNativeWindow())) continue;
    targets.push_back({other->GetFrame(), false});
  }
  std::vector<SMonitor> monitors;
  EnumerateMonitors(monitors);
  for (const SMonitor& m : monitors) targets.push_back({m.workArea, true});

  // A vertical change can bring new targets into horizontal range: horizontal comes twice.
  SnapAxis(s.left, s.right, s.top, s.bottom, targets, true, sizingType);
  SnapAxis(s.top, s.bottom, s.left, s.right, targets, false, sizingType);
  SnapAxis(s.left, s.right, s.top, s.bottom, targets, true, sizingType);
}

// The title bar, where it would lie for the frame, is held vertically inside the work area
// of its monitor: a move takes the whole frame along, sizing at the top only the top edge.
void QVWindowRegistry::KeepTitleBarReachable(SRect& s, QVWindow& window, int32_t sizingType) {
  const auto titleBar = window.GetTitleBar();
  if (sizingType < 1 || sizingType > 4 || !titleBar) return;
  SRect bar = titleBar->GetFrame();
  bar.Offset(s.left, s.top);
  const SRect work = NearestMonitor(bar).workArea;
  int32_t shift = 0;
  if (bar.top < work.top)
    shift = work.top - bar.top;
  else if (bar.bottom > work.bottom)
    shift = work.bottom - bar.bottom;
  if (shift == 0) return;
  if (sizingType == 1)
    s.Offset(0, shift);
  else
    s.top += shift;
}

}  // namespace Quivane
