#include "appcore/input/QVKeyboardDispatcher.h"

#include "appcore/QVEvent.h"
#include "appcore/input/QVInputMethodEventParameter.h"
#include "appcore/input/QVKeyboardEventParameter.h"

namespace Quivane {

namespace {

QVKeyboardDispatcher* g_front = nullptr;
std::array<uint8_t, 256> g_sharedKeysDown{};

bool IsKeyboardOrInputMethodEvent(int32_t eventId) {
  return QVKeyboardEventParameter::IsKeyboardEvent(eventId) ||
         QVInputMethodEventParameter::IsInputMethodEvent(eventId);
}

}  // namespace

QVKeyboardDispatcher::QVKeyboardDispatcher(int32_t standalone, int32_t releaseKeys, int32_t keepPlainKeys)
    : m_releaseKeys(releaseKeys), m_keepPlainKeys(keepPlainKeys) {
  if (standalone == 0) MoveToFront();
}

QVKeyboardDispatcher::~QVKeyboardDispatcher() { Unlink(true); }

QVConnection QVKeyboardDispatcher::Connect(uint32_t eventId, const QVEventHandler& handler) {
  return m_handlers.Connect(eventId, handler);
}

uint32_t QVKeyboardDispatcher::Dispatch(QVEvent& event) {
  const int32_t eventId = event.GetEventID();
  if (!IsKeyboardOrInputMethodEvent(eventId)) return 0;
  const QVKeyboardEventParameter key(event);
  if (key.GetKeyCode() < kKeyCount) {
    if (eventId == KeyDownEvent.GetID()) {
      m_keysDown[key.GetKeyCode()] = 1;
      g_sharedKeysDown[key.GetKeyCode()] = 1;
    } else if (eventId == KeyUpEvent.GetID()) {
      m_keysDown[key.GetKeyCode()] = 0;
      g_sharedKeysDown[key.GetKeyCode()] = 0;
    }
  }
  return m_handlers.Emit(static_cast<uint32_t>(eventId), event);
}

bool QVKeyboardDispatcher::IsLinked() const { return g_front == this || m_previous != nullptr; }

void QVKeyboardDispatcher::MoveToFront() {
  if (g_front == this) return;
  Unlink(false);
  m_next = g_front;
  if (g_front) g_front->m_previous = this;
  g_front = this;
  ReportReleasedKeys();
}

void QVKeyboardDispatcher::Unlink(bool report) {
  if (!IsLinked()) return;
  const bool wasFront = g_front == this;
  if (m_previous) {
    m_previous->m_next = m_next;
  } else {
    g_front = m_next;
  }
  if (m_next) m_next->m_previous = m_previous;
  m_next = nullptr;
  m_previous = nullptr;
  if (wasFront && report && g_front) g_front->ReportReleasedKeys();
}

void QVKeyboardDispatcher::ReportReleasedKeys() {
  for (uint32_t code = 0; code < kKeyCount; ++code) {
    if (m_keysDown[code] == 0 || g_sharedKeysDown[code] != 0) continue;
    m_keysDown[code] = 0;
    if (m_releaseKeys == 0) continue;
    QVKeyboardEventParameter release(KeyUpEvent.GetID());
    release.SetKeyCode(code);
    release.SetRepeat(1);
    QVEvent event;
    release.WriteToEvent(event);
    m_handlers.Emit(static_cast<uint32_t>(event.GetEventID()), event);
  }
}

QVKeyboardDispatcher* QVKeyboardDispatcher::GetFront() { return g_front; }

uint32_t DispatchKeyboardEvent(QVEvent& event) { return g_front ? g_front->Dispatch(event) : 0; }

bool WantsKeyboardEvent(const QVEvent& event) {
  return g_front != nullptr && IsKeyboardOrInputMethodEvent(event.GetEventID());
}

void TrackKeyboardEvent(const QVEvent& event) {
  const QVKeyboardEventParameter key(event);
  if (key.GetKeyCode() >= g_sharedKeysDown.size()) return;
  if (key.GetEventID() == KeyDownEvent.GetID() && key.GetRepeat() == 1) {
    g_sharedKeysDown[key.GetKeyCode()] = 1;
  } else if (key.GetEventID() == KeyUpEvent.GetID()) {
    g_sharedKeysDown[key.GetKeyCode()] = 0;
  }
}

bool AllowsShortcut(const QVEvent& event) {
  if (g_front == nullptr || g_front->m_keepPlainKeys == 0) return true;
  const QVKeyboardEventParameter key(event);
  if (key.GetEventID() == 0) return true;
  return (key.GetModifierKeys() & ~kModifierShift) != 0;
}

void SyncFrontKeys() {
  if (g_front) g_front->ReportReleasedKeys();
}

bool IsSharedKeyDown(uint32_t keyCode) {
  return keyCode < g_sharedKeysDown.size() && g_sharedKeysDown[keyCode] != 0;
}

}  // namespace Quivane
