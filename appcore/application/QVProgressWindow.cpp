#include "appcore/application/QVProgressWindow.h"

#include <algorithm>
#include <cassert>

#include "appcore/QVBusyCounter.h"
#include "appcore/application/ApplicationTextTable.h"
#include "foundation/QVException.h"

namespace Quivane {

QVNamedIdentifier ProgressWindowEvent{"", "", 0};
QVNamedIdentifier ProgressWindowKindKey{"", "", 0};
QVNamedIdentifier ProgressWindowValueKey{"", "", 0};
QVNamedIdentifier ProgressWindowOpenEvent{"", "", 0};
QVNamedIdentifier ProgressWindowCloseEvent{"", "", 0};

namespace {

constexpr int32_t kFirstId = 100;

std::unique_ptr<QVProgressWindow> g_instance;

bool Contains(const std::vector<int32_t>& ids, int32_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void Remove(std::vector<int32_t>& ids, int32_t id) {
  ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
}

template <class Value>
bool ReadValue(const QVEvent& event, Value& value) {
  return event.GetValue(static_cast<uint32_t>(ProgressWindowValueKey.GetID()), value);
}

}  // namespace

void QVProgressWindow::Create(std::shared_ptr<QVProgressWindowHost> host) {
  if (!g_instance) g_instance.reset(new QVProgressWindow(std::move(host)));
}

void QVProgressWindow::Destroy() { g_instance.reset(); }

QVProgressWindow& QVProgressWindow::Get() {
  if (!g_instance) ThrowQVException(1);
  return *g_instance;
}

QVProgressWindow::QVProgressWindow(std::shared_ptr<QVProgressWindowHost> host) : m_host(std::move(host)) {
  assert(m_host);
  m_requests.SetOwnerRoutine([this](QVEvent& event) { return HandleEvent(event); });
}

QVProgressWindow::~QVProgressWindow() {
  // Torn down with entries still shown: the window goes, and so does its busy mark.
  if (m_windowShown) {
    m_host->CloseWindow();
    SetBusy(false);
  }
}

int32_t QVProgressWindow::Open(uint32_t cancelEnabled) {
  int32_t id = kFirstId;
  {
    SpinLockGuard guard(m_idLock);
    while (Contains(m_ids, id)) ++id;
    m_ids.push_back(id);
  }
  PostRequest(kOpen, id, cancelEnabled);
  return id;
}

bool QVProgressWindow::IsCancelled(int32_t id) {
  SpinLockGuard guard(m_cancelLock);
  return Contains(m_cancelled, id);
}

QVConnection QVProgressWindow::ConnectEvent(int32_t eventId, const QVEventHandler& handler) {
  return m_eventSender.ConnectEvent(eventId, handler);
}

QVEvent QVProgressWindow::MakeRequest(int32_t kind, int32_t id) {
  QVEvent event(ProgressWindowEvent.GetID());
  event.SetValue(static_cast<uint32_t>(ProgressWindowKindKey.GetID()), SProgressWindowKind{kind, id});
  return event;
}

uint32_t QVProgressWindow::HandleEvent(QVEvent& event) {
  SProgressWindowKind request;
  if (event.GetEventID() != ProgressWindowEvent.GetID() ||
      !event.GetValue(static_cast<uint32_t>(ProgressWindowKindKey.GetID()), request)) {
    return 0;
  }
  if (request.kind == kOpen) {
    const auto view = GetOrCreateView(request.id);
    uint32_t enabled = 0;
    if (view && ReadValue(event, enabled)) view->SetCancelEnabled(enabled != 0);
    return 1;
  }
  if (request.kind == kClose) {
    RemoveView(request.id);
    Forget(request.id);
    return 1;
  }
  const auto view = FindView(request.id);
  if (!view) return 1;
  int64_t number = 0;
  uint32_t flag = 0;
  std::shared_ptr<QVString> text;
  switch (request.kind) {
    case kIndeterminate:
      if (ReadValue(event, number)) view->SetIndeterminate(static_cast<int32_t>(number) != 0);
      break;
    case kPosition:
      if (ReadValue(event, number)) view->SetPosition(number);
      break;
    case kLimit:
      if (ReadValue(event, number)) view->SetLimit(number);
      break;
    case kText:
      if (ReadValue(event, text) && text) view->SetText(*text);
      break;
    case kCancelEnabled:
      // A cancelled entry's button stays disabled.
      if (ReadValue(event, flag) && (flag == 0 || !IsCancelled(request.id))) {
        view->SetCancelEnabled(flag != 0);
      }
      break;
    default:
      break;
  }
  return 1;
}

void QVProgressWindow::ExecuteCancel(int32_t id) {
  {
    SpinLockGuard guard(m_cancelLock);
    if (!Contains(m_cancelled, id)) m_cancelled.push_back(id);
  }
  if (const auto view = FindView(id)) view->SetCancelEnabled(false);
}

std::shared_ptr<QVProgressEntryView> QVProgressWindow::FindView(int32_t id) const {
  for (const auto& [entryId, view] : m_views) {
    if (entryId == id) return view;
  }
  return nullptr;
}

std::shared_ptr<QVProgressEntryView> QVProgressWindow::GetOrCreateView(int32_t id) {
  if (auto view = FindView(id)) return view;
  auto view = m_host->CreateEntryView(id);
  if (!view) return nullptr;  // the layout could not be made: the entry runs without a view
  m_views.emplace_back(id, view);
  if (m_windowShown) {
    m_host->AddView(view);
    LayOut();
    return view;
  }
  QVString title;
  ApplicationTextTable::Get(ApplicationTextTable::ApplicationTitleKey, title);
  m_host->CreateWindow(title);
  m_host->AddView(view);
  LayOut();
  m_host->ShowWindow();
  m_windowShown = true;
  SendWindowEvent(ProgressWindowOpenEvent);
  SetBusy(true);
  return view;
}

void QVProgressWindow::RemoveView(int32_t id) {
  const auto found =
      std::find_if(m_views.begin(), m_views.end(), [id](const auto& entry) { return entry.first == id; });
  if (found == m_views.end()) return;
  const auto view = found->second;
  m_views.erase(found);
  m_host->RemoveView(view);
  if (!m_views.empty()) {
    LayOut();
    return;
  }
  m_host->CloseWindow();
  m_windowShown = false;
  SendWindowEvent(ProgressWindowCloseEvent);
  SetBusy(false);
}

void QVProgressWindow::Forget(int32_t id) {
  {
    SpinLockGuard guard(m_idLock);
    Remove(m_ids, id);
  }
  SpinLockGuard guard(m_cancelLock);
  Remove(m_cancelled, id);
}

void QVProgressWindow::LayOut() {
  int32_t y = 0;
  int32_t width = 0;
  for (const auto& [id, view] : m_views) {
    SRect frame = view->GetFrame();
    const int32_t height = frame.GetHeight();
    frame.top = y;
    frame.bottom = y + height;
    view->SetFrame(frame);
    y = frame.bottom;
    width = std::max(width, frame.GetWidth());
  }
  m_host->SetClientSize(width, y);
}

void QVProgressWindow::SendWindowEvent(const QVNamedIdentifier& eventId) {
  QVEvent event(eventId.GetID());
  m_eventSender.Send(event);
}

int32_t OpenProgress(uint32_t cancelEnabled) { return QVProgressWindow::Get().Open(cancelEnabled); }

void CloseProgress(int32_t id) { QVProgressWindow::Get().PostRequest(QVProgressWindow::kClose, id); }

void SetProgressIndeterminate(int32_t id, int32_t flag) {
  QVProgressWindow::Get().PostRequest(QVProgressWindow::kIndeterminate, id, int64_t{flag});
}

void SetProgressPosition(int32_t id, int64_t position) {
  QVProgressWindow::Get().PostRequest(QVProgressWindow::kPosition, id, position);
}

void SetProgressLimit(int32_t id, int64_t limit) {
  QVProgressWindow::Get().PostRequest(QVProgressWindow::kLimit, id, limit);
}

void SetProgressText(int32_t id, const QVString& text) {
  QVProgressWindow::Get().PostRequest(QVProgressWindow::kText, id, std::make_shared<QVString>(text));
}

void SetProgressCancelEnabled(int32_t id, uint32_t flag) {
  QVProgressWindow::Get().PostRequest(QVProgressWindow::kCancelEnabled, id, flag);
}

int32_t IsProgressCancelled(int32_t id) { return QVProgressWindow::Get().IsCancelled(id) ? 1 : 0; }

QVConnection ConnectProgressWindowEvent(int32_t eventId, const QVEventHandler& handler) {
  if (!g_instance) return QVConnection();
  return g_instance->ConnectEvent(eventId, handler);
}

}  // namespace Quivane
