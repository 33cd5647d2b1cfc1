#include "gui/application/QVApplication.h"

#include <atomic>
#include <cassert>
#include <utility>

#include "appcore/QVAnyValue.h"
#include "appcore/QVEvent.h"
#include "appcore/QVEventSender.h"
#include "appcore/QVPostedEventReceiver.h"
#include "appcore/QVVault.h"
#include "appcore/application/QVApplicationOpenFileEventParameter.h"
#include "appcore/application/QVApplicationQuitEventParameter.h"
#include "appcore/application/QVApplicationStartEventParameter.h"
#include "appcore/application/QVBibliography.h"
#include "appcore/input/QVApplicationStateEventParameter.h"
#include "appcore/input/QVDeviceEventParameter.h"
#include "appcore/shortcuts/KeyNames.h"
#include "appcore/shortcuts/QVCommandShortcut.h"
#include "foundation/QVException.h"
#include "foundation/QVJobSubmission.h"
#include "foundation/QVJobThread.h"
#include "gui/application/FrameworkServiceHooks.h"
#include "gui/application/QVApplicationWindowLayer.h"
#include "gui/application/QVModalBracket.h"
#include "gui/menu/QVMainMenu.h"
#include "gui/transfer/QVClipboard.h"
#include "gui/view/QVDisplayEventParameter.h"
#include "gui/window/QVWindowRegistry.h"
#include "platform/posix/QVNativeApplication.h"
#include "platform/posix/StructuredExceptionTranslator.h"

namespace Quivane {

using Legacy::QVNativeApplication;

namespace {

std::atomic<QVApplication*> g_application{nullptr};
// The exit callback of the application being run, taken out when called: it runs once,
// after the object is gone.
std::atomic<QVApplication::ExitCallback> g_exitCallback{nullptr};

// Puts the event's view value back however the handlers leave.
class ViewValueAside {
 public:
  explicit ViewValueAside(QVEvent& event)
      : m_event(event),
        m_key(static_cast<uint32_t>(EventViewKey.GetID())),
        m_had(event.GetParameters().Contains(m_key)) {
    if (!m_had) return;
    m_value = event.GetParameters().Find(m_key);
    event.EraseValue(m_key);
  }
  ~ViewValueAside() {
    if (m_had) m_event.GetParameters().Set(m_key, m_value);
  }
  ViewValueAside(const ViewValueAside&) = delete;
  ViewValueAside& operator=(const ViewValueAside&) = delete;

 private:
  QVEvent& m_event;
  uint32_t m_key;
  bool m_had;
  QVAnyValue m_value;
};

template <class Parameter>
uint32_t SendParameter(QVApplication& application, const Parameter& parameter) {
  QVEvent event;
  parameter.WriteToEvent(event);
  return application.SendEvent(event);
}

}  // namespace

QVApplication::QVApplication(const QVString& identifier, int32_t singleInstance, ExitCallback exitCallback)
    : m_identifier(identifier), m_singleInstance(singleInstance), m_exitCallback(exitCallback) {
  m_eventSender = std::make_shared<QVEventSender>(this, &QVApplication::SendEvent);
  m_shelfRegistry = std::make_shared<QVBibliography>();
  m_vault = std::make_shared<QVVault>();
  InstallFrameworkServiceHooks(m_services);
  QVApplication* expected = nullptr;
  [[maybe_unused]] const bool first = g_application.compare_exchange_strong(expected, this);
  assert(first && "one application object per process");
}

QVApplication::~QVApplication() {
  if (m_servicesStarted != 0) m_services.Stop();
  QVPostedEventReceiver::SetApplicationHandler(nullptr);
  QVWindowRegistry::SetSystemDialogQuery(nullptr);
  m_vault.reset();
  m_mainMenu.reset();
  m_shelfRegistry.reset();
  m_eventSender.reset();
  m_shortcutTable.reset();
  QVApplication* self = this;
  g_application.compare_exchange_strong(self, nullptr);
}

QVApplication* QVApplication::Get() { return g_application.load(); }

int32_t QVApplication::Run() {
  Legacy::InstallStructuredExceptionTranslator();
  QVNativeApplication* native = m_nativeApplication;
  if (!native) {
    g_exitCallback = m_exitCallback;
    Legacy::QVNativeApplicationCallbacks callbacks;
    callbacks.exit = &QVApplication::OnExit;
    callbacks.create = &QVApplication::OnCreate;
    callbacks.destroy = &QVApplication::OnDestroy;
    callbacks.start = &QVApplication::OnStart;
    callbacks.quit = &QVApplication::OnQuit;
    callbacks.openFile = &QVApplication::OnOpenFile;
    callbacks.applicationState = &QVApplication::OnState;
    callbacks.key = &QVApplication::OnKey;
    callbacks.menuKey = &QVApplication::OnMenuKey;
    callbacks.clipboard = &QVApplication::OnClipboard;
    callbacks.display = &QVApplication::OnDisplay;
    callbacks.device = &QVApplication::OnDevice;
    callbacks.postedCall = &QVPostedEventReceiver::Receive;
    native = QVNativeApplication::Create(callbacks, m_identifier, m_singleInstance != 0 ? 1u : 0u, this);
  }
  // On success the object is gone once this returns: nothing of it may be touched.
  const int32_t result = QVNativeApplication::Run(native);
  if (result == 1) return result;
  delete this;
  OnExit();
  return result;
}

void QVApplication::SetMainMenu(const std::shared_ptr<QVMainMenu>& mainMenu) {
  m_mainMenu = mainMenu ? std::make_shared<QVMainMenu>(*mainMenu) : nullptr;
  QVNativeApplication::SetMainMenu(m_nativeApplication, m_mainMenu);
}

void QVApplication::SetShortcutTable(const std::shared_ptr<QVCommandShortcut>& table) {
  m_shortcutTable = table;
  QVNativeApplication::SetShortcuts(m_nativeApplication, m_shortcutTable);
}

uint32_t QVApplication::SendEvent(QVEvent& event) {
  if (m_eventSender && m_eventSender->IsConnected()) {
    uint32_t handled = 0;
    {
      ViewValueAside aside(event);
      handled = m_eventSender->Send(event);
    }
    if (handled != 0) return 1;
  }
  return OnEvent(event);
}

uint32_t QVApplication::OnEvent(QVEvent& event) {
  const int32_t id = event.GetEventID();
  if (id == ApplicationQuitRequestEvent.GetID()) {
    if (!m_shelfRegistry) return 0;
    QVApplicationQuitEventParameter parameter(event);
    parameter.SetAccept(1);
    parameter.WriteToEvent(event);
    return 1;
  }
  if (id == ApplicationQuitEvent.GetID() && m_shelfRegistry) m_shelfRegistry->ReleaseAll();
  return 0;
}

char16_t QVApplication::KeyCharacter(uint32_t key) { return GetKeyChar(static_cast<int32_t>(key)); }

QVApplication* QVApplication::FromNative(QVNativeApplication* native) {
  return static_cast<QVApplication*>(QVNativeApplication::GetUserData(native));
}

// The platform calls it after dropping a record whose start-up failed, while the object
// still lives: Run calls it again once the object is gone, and only that call counts.
void QVApplication::OnExit() {
  if (g_application.load() != nullptr) return;
  if (ExitCallback callback = g_exitCallback.exchange(nullptr)) callback();
}

int QVApplication::OnCreate(QVNativeApplication* native) {
  QVApplication* application = FromNative(native);
  return application ? application->Create(native) : 0;
}

int32_t QVApplication::Create(QVNativeApplication* native) {
  m_nativeApplication = native;
  m_servicesStarted = 1;
  QVPostedEventReceiver::SetApplicationHandler([this](QVEvent& event) { DeliverPosted(event); });
  QVWindowRegistry::SetSystemDialogQuery(&IsModalBracketActive);
  try {
    m_services.Start();
  } catch (...) {
    // The platform destroys its half-made record: it must not be used again.
    m_nativeApplication = nullptr;
    throw;
  }
  return 1;
}

void QVApplication::OnDestroy(QVNativeApplication* native) {
  QVApplication* application = FromNative(native);
  if (!application) return;
  application->m_nativeApplication = nullptr;
  delete application;
}

void QVApplication::OnStart(QVNativeApplication* native, Legacy::SNativeStartRecord* record) {
  QVApplication* application = FromNative(native);
  if (!application || !record || record->kind != 1) return;
  QVApplicationStartEventParameter parameter(ApplicationStartEvent.GetID());
  parameter.SetArguments(record->GetFiles());
  parameter.SetModifierKeys(static_cast<uint32_t>(record->GetModifiers()));
  SendParameter(*application, parameter);
}

void QVApplication::OnQuit(QVNativeApplication* native, Legacy::SNativeQuitRecord* record) {
  QVApplication* application = FromNative(native);
  if (!application || !record) return;
  if (record->kind == Legacy::SNativeQuitRecord::kQuery) {
    application->QueryQuit(*record);
  } else if (record->kind == Legacy::SNativeQuitRecord::kQuit) {
    SendParameter(*application, QVApplicationQuitEventParameter(ApplicationQuitEvent.GetID()));
  }
}

void QVApplication::QueryQuit(Legacy::SNativeQuitRecord& record) {
  int32_t answer = 0;
  if (QVApplicationWindowLayer::Get().QuitMayProceed()) {
    QVApplicationQuitEventParameter parameter(ApplicationQuitRequestEvent.GetID());
    parameter.SetAccept(1);
    QVEvent event;
    parameter.WriteToEvent(event);
    answer = SendEvent(event) != 0 ? QVApplicationQuitEventParameter(event).GetAccept() : 1;
  }
  record.answer = answer;
  if (answer == 1 && IsJobThreadCreated()) StopJobs();
}

// The workers stop before the program quits; until the manager reports, only posted
// application events are served, so no command can start new work meanwhile.
void QVApplication::StopJobs() {
  m_jobsFinished = 0;
  QVJobThread::Shutdown();
  QVNativeApplication::WaitForPostedCalls(m_jobsFinished);
  DestroyJobThread();
}

void QVApplication::DeliverPosted(QVEvent& event) {
  const int32_t id = event.GetEventID();
  if (id == JobNotificationEventID.GetID()) {
    DispatchJobNotification(event);
  } else if (id == JobManagerEndedEventID.GetID()) {
    m_jobsFinished = 1;
  } else {
    SendEvent(event);
  }
}

void QVApplication::OnOpenFile(QVNativeApplication* native, Legacy::SNativeOpenFileRecord* record) {
  QVApplication* application = FromNative(native);
  if (!application || !record) return;
  QVSharedStringList paths;
  QVString path;
  if (record->kind == Legacy::SNativeOpenFileRecord::kOnePath) {
    if (!record->GetPath(path)) return;
    paths.push_back(std::make_shared<QVString>(path));
  } else if (record->kind == Legacy::SNativeOpenFileRecord::kDroppedFiles) {
    const int32_t count = record->GetDroppedFileCount();
    for (int32_t index = 0; index < count; ++index) {
      if (record->GetDroppedFile(index, path)) paths.push_back(std::make_shared<QVString>(path));
    }
  } else {
    return;
  }
  QVApplicationOpenFileEventParameter parameter(ApplicationOpenFileEvent.GetID());
  parameter.SetFiles(paths);
  SendParameter(*application, parameter);
}

void QVApplication::OnState(QVNativeApplication* native, Legacy::SNativeStateRecord* record) {
  QVApplication* application = FromNative(native);
  if (!application || !record || record->kind != 1) return;
  QVApplicationWindowLayer::Get().SetApplicationActive(record->a != 0);
  QVApplicationStateEventParameter parameter(ApplicationStateEvent.GetID());
  parameter.SetActive(record->a);
  SendParameter(*application, parameter);
}

void QVApplication::OnClipboard(QVNativeApplication* native, Legacy::SNativeClipboardRecord* record) {
  if (!FromNative(native) || !record) return;
  try {
    QVClipboard::GetInstance().OnNotice(record->kind, record->format);
  } catch (const QVException& e) {
    // Without the clipboard service (its step did not run) there is nobody to tell.
    if (e.GetCode() != 1) throw;
  }
}

void QVApplication::OnDisplay(QVNativeApplication* native, Legacy::SNativeDisplayRecord* record) {
  QVApplication* application = FromNative(native);
  if (!application || !record || (record->kind != 1 && record->kind != 2)) return;
  try {
    QVDisplayEventParameter parameter;
    parameter.SetEventKind(record->kind == 1 ? DisplaySettingsChangeEvent.GetID()
                                             : DisplayResolutionChangeEvent.GetID());
    SendParameter(*application, parameter);
  } catch (...) {
    // A failing handler must not reach the message loop.
  }
}

void QVApplication::OnDevice(QVNativeApplication* native, Legacy::SNativeDeviceRecord* record) {
  QVApplication* application = FromNative(native);
  if (!application || !record || record->kind != 1) return;
  try {
    SendParameter(*application, QVDeviceEventParameter(DeviceChangeEvent.GetID()));
  } catch (...) {
    // A failing handler must not reach the message loop.
  }
}

}  // namespace Quivane
