#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "appcore/QVEvent.h"
#include "appcore/QVEventSender.h"
#include "appcore/application/QVProgressWindowHost.h"
#include "foundation/QVNamedIdentifier.h"
#include "foundation/SpinLockGuard.h"

namespace Quivane {

// The request event and the keys of its record and value.
extern QVNamedIdentifier ProgressWindowEvent;
extern QVNamedIdentifier ProgressWindowKindKey;
extern QVNamedIdentifier ProgressWindowValueKey;
// Sent through the window's own sender when the window opens and when it closes.
extern QVNamedIdentifier ProgressWindowOpenEvent;
extern QVNamedIdentifier ProgressWindowCloseEvent;

// Which request an event carries and for which entry.
struct SProgressWindowKind {
  int32_t kind = 0;
  int32_t id = 0;
};

// The one process-wide progress window: it stacks one view per running long operation.
// Operations on any thread open entries and report on them; every request is posted to the
// user-interface thread and applied there in posting order. The window shows with the
// first entry and closes with the last, raising the busy count once while it is shown.
class QVProgressWindow {
 public:
  enum ERequest : int32_t {
    kOpen = 1,           // value: uint32_t, cancel enabled
    kClose = 2,          // no value
    kIndeterminate = 3,  // value: int64_t, low 32 bits
    kPosition = 4,       // value: int64_t
    kLimit = 5,          // value: int64_t
    kText = 6,           // value: shared QVString
    kCancelEnabled = 7,  // value: uint32_t
  };

  // Creates the instance when there is none; the host makes the window and its views.
  static void Create(std::shared_ptr<QVProgressWindowHost> host);
  static void Destroy();
  // QVException code 1 when there is no instance.
  static QVProgressWindow& Get();

  QVProgressWindow(const QVProgressWindow&) = delete;
  QVProgressWindow& operator=(const QVProgressWindow&) = delete;
  ~QVProgressWindow();

  // Any thread: the smallest free id from 100 upward; posts the open request.
  int32_t Open(uint32_t cancelEnabled);
  // Any thread: posts one request; the value goes under ProgressWindowValueKey.
  template <class Value>
  void PostRequest(int32_t kind, int32_t id, Value value) {
    QVEvent event = MakeRequest(kind, id);
    event.SetValue(static_cast<uint32_t>(ProgressWindowValueKey.GetID()), std::move(value));
    m_requests.Post(event);
  }
  void PostRequest(int32_t kind, int32_t id) { m_requests.Post(MakeRequest(kind, id)); }
  // Any thread: whether the entry's cancel button was pressed.
  bool IsCancelled(int32_t id);
  QVConnection ConnectEvent(int32_t eventId, const QVEventHandler& handler);

  // User-interface thread: applies one request; 1 when the event was a request.
  uint32_t HandleEvent(QVEvent& event);
  // User-interface thread: the entry's cancel command ran; its button stays disabled.
  void ExecuteCancel(int32_t id);

 private:
  explicit QVProgressWindow(std::shared_ptr<QVProgressWindowHost> host);

  static QVEvent MakeRequest(int32_t kind, int32_t id);
  std::shared_ptr<QVProgressEntryView> FindView(int32_t id) const;
  std::shared_ptr<QVProgressEntryView> GetOrCreateView(int32_t id);
  void RemoveView(int32_t id);
  void Forget(int32_t id);
  void LayOut();
  void SendWindowEvent(const QVNamedIdentifier& eventId);

  SpinLockWord m_idLock{0};
  std::vector<int32_t> m_ids;  // open entries, in allocation order
  SpinLockWord m_cancelLock{0};
  std::vector<int32_t> m_cancelled;
  bool m_windowShown = false;
  std::shared_ptr<QVProgressWindowHost> m_host;
  QVEventSender m_eventSender;  // open and close of the window
  std::vector<std::pair<int32_t, std::shared_ptr<QVProgressEntryView>>> m_views;
  // Last member: destroyed first, so requests still in flight reach nothing.
  QVEventSender m_requests;
};

// The framework's progress operations on the process-wide instance.
int32_t OpenProgress(uint32_t cancelEnabled);
void CloseProgress(int32_t id);
void SetProgressIndeterminate(int32_t id, int32_t flag);
void SetProgressPosition(int32_t id, int64_t position);
void SetProgressLimit(int32_t id, int64_t limit);
void SetProgressText(int32_t id, const QVString& text);
void SetProgressCancelEnabled(int32_t id, uint32_t flag);
int32_t IsProgressCancelled(int32_t id);
// An empty connection when there is no instance.
QVConnection ConnectProgressWindowEvent(int32_t eventId, const QVEventHandler& handler);

}  // namespace Quivane
