#include "platform/posix/QVNativeApplication.h"

#include <atomic>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "foundation/QVException.h"
#include "foundation/QVTextEncoding.h"
#include "platform/posix/ComposeMainMenu.h"
#include "platform/posix/HeldKeys.h"
#include "platform/posix/KeyStateTable.h"
#include "platform/posix/NativeKeyRecord.h"
#include "platform/posix/QVInterProcessFolder.h"
#include "platform/posix/QVMessageQueue.h"
#include "platform/posix/QVNativeWindowTable.h"
#include "platform/posix/QVSingleInstance.h"

namespace Quivane::Legacy {

namespace {

constexpr uint32_t kSingleInstance = 1;

std::atomic<QVNativeApplication*> g_application{nullptr};
std::atomic<void (*)()> g_raise{nullptr};

// User-interface thread only, like the menus it receives.
QVNativeApplication::MenuSink& MenuSinkHolder() {
  static QVNativeApplication::MenuSink sink;
  return sink;
}
std::atomic<NativeWindow> g_messageWindow{0};
std::atomic<int32_t> g_exitCode{0};

std::mutex& ArgumentsMutex() {
  static std::mutex mutex;
  return mutex;
}

std::vector<std::string>& Arguments() {
  static std::vector<std::string> arguments;
  return arguments;
}

// The identifier names the application's process-wide objects, so it must be a UUID
// in text form without braces: 8-4-4-4-12 hexadecimal digits.
bool IsUuidText(const QVString& text) {
  static constexpr int kGroups[] = {8, 4, 4, 4, 12};
  int32_t position = 0;
  for (int g = 0; g < 5; ++g) {
    if (g > 0) {
      if (position >= text.GetLength() || text.At(position) != u'-') return false;
      ++position;
    }
    for (int i = 0; i < kGroups[g]; ++i, ++position) {
      if (position >= text.GetLength()) return false;
      char16_t unit = text.At(position);
      if (unit > 0x7F || !std::isxdigit(static_cast<int>(unit))) return false;
    }
  }
  return position == text.GetLength();
}

std::vector<std::string> CommandLine() {
  std::lock_guard lock(ArgumentsMutex());
  return Arguments();
}

// The path a handed-over argument names, all links resolved; empty when it names nothing.
QVString ResolvePath(const std::string& path) {
  QVString resolved;
  char buffer[PATH_MAX];
  if (!realpath(path.c_str(), buffer)) return resolved;
  try {
    QVTextEncoding::FromUTF8(resolved, reinterpret_cast<const uint8_t*>(buffer),
                             static_cast<int32_t>(std::strlen(buffer)));
  } catch (const QVException&) {
    resolved = QVString();
  }
  return resolved;
}

void Dispatch(const SNativeMessage& message) {
  if (message.window != 0) QVNativeWindowTable::Dispatch(message);
}

// The back ends queue the characters of a key press right behind its key message; when the
// framework consumed the press they are dropped with it, as if never typed.
thread_local bool t_dropCharacters = false;

// One message of a loop: offered to the framework's key slot, then dispatched.
void Pump(const SNativeMessage& message) {
  if (IsCharacterMessage(message.message) && t_dropCharacters) return;
  if (IsKeyMessage(message.message)) t_dropCharacters = false;
  if (QVNativeApplication::PreTranslateKey(message) != 0) {
    t_dropCharacters = message.message == kMessageKeyDown || message.message == kMessageSysKeyDown;
    return;
  }
  Dispatch(message);
}

constexpr uint32_t kVirtualShift = 0x10, kVirtualControl = 0x11, kVirtualMenu = 0x12, kVirtualSpace = 0x20;

// Shift, Ctrl, Alt and Space messages keep the held-key flags by their sideless key.
void TrackHeldKey(const SNativeMessage& message) {
  if (!IsKeyMessage(message.message)) return;
  const bool down = message.message == kMessageKeyDown || message.message == kMessageSysKeyDown;
  switch (message.wParam & 0xFF) {
    case kVirtualShift:
      SetHeldKeyState(101, down);
      break;
    case kVirtualMenu:
      SetHeldKeyState(103, down);
      break;
    case kVirtualControl:
      SetHeldKeyState(105, down);
      break;
    case kVirtualSpace:
      SetHeldKeyState(95, down);
      break;
    default:
      break;
  }
}

}  // namespace

QVNativeApplication* QVNativeApplication::Create(const QVNativeApplicationCallbacks& callbacks,
                                                 const QVString& identifier, uint32_t flags,
                                                 void* userObject) {
  if (g_application.load() != nullptr || !IsUuidText(identifier)) return nullptr;
  std::unique_ptr<QVSingleInstance> instance;
  if (flags & kSingleInstance) {
    instance = QVSingleInstance::Start(QVInterProcessFolder::ToEntryName(identifier), CommandLine());
    if (!instance) return nullptr;
  }
  auto* application = new QVNativeApplication();
  application->m_instance = std::move(instance);
  application->m_userObject = userObject;
  application->m_callbacks = callbacks;
  application->m_callbacks.destroy = nullptr;  // installed only once creation succeeded
  application->m_identifier = identifier;
  try {
    application->m_messageWindow = QVNativeWindowTable::Register(&MessageWindowProcedure);
    g_messageWindow = application->m_messageWindow;
    g_application = application;
    if (application->m_instance) {
      const NativeWindow window = application->m_messageWindow;
      application->m_instance->Listen([window] {
        QVNativeWindowTable::Post(SNativeMessage{window, kMessageHandedOver, 0, 0});
      });
    }
    if (callbacks.create && callbacks.create(application) == 0) {
      Destroy(application);
      return nullptr;
    }
  } catch (...) {
    Destroy(application);
    return nullptr;
  }
  application->m_callbacks.destroy = callbacks.destroy;
  return application;
}

QVNativeApplication* QVNativeApplication::Get() { return g_application.load(); }

void QVNativeApplication::Destroy(QVNativeApplication* application) {
  if (!application) return;
  if (application->m_callbacks.destroy) {
    try {
      application->m_callbacks.destroy(application);
    } catch (...) {
      // The framework application deletes itself here; nothing may stop the tear-down.
    }
  }
  QVNativeApplication* expected = application;
  g_application.compare_exchange_strong(expected, nullptr);
  if (g_messageWindow == application->m_messageWindow) g_messageWindow = 0;
  QVNativeWindowTable::Unregister(application->m_messageWindow);
  void (*exitFunction)() = application->m_callbacks.exit;
  delete application;
  if (exitFunction) exitFunction();
}

void QVNativeApplication::SetCommandLine(std::vector<std::string> arguments) {
  std::lock_guard lock(ArgumentsMutex());
  Arguments() = std::move(arguments);
}

int QVNativeApplication::Run(QVNativeApplication* application) {
  if (!application) return 2;
  if (application->m_callbacks.start) {
    SNativeStartRecord record;
    const std::vector<std::string> arguments = CommandLine();
    bool quiet = !arguments.empty() && arguments.front() == QVSingleInstance::kQuietLaunchIdentifier;
    // Linux paths have no short forms to expand: each argument is taken as given.
    for (auto it = arguments.rbegin(); !quiet && it != arguments.rend(); ++it) {
      auto file = std::make_shared<QVString>();
      QVTextEncoding::FromAnsi(*file, reinterpret_cast<const uint8_t*>(it->data()),
                               static_cast<int32_t>(it->size()));
      record.files.push_back(file);
    }
    application->m_callbacks.start(application, &record);
  }
  auto queue = QVMessageQueue::ForCurrentThread();
  SNativeMessage message;
  while (queue->Get(message) != 0) Pump(message);
  g_exitCode = static_cast<int32_t>(message.wParam);
  Destroy(application);
  return 1;
}

int32_t QVNativeApplication::GetExitCode() { return g_exitCode; }

void QVNativeApplication::QueryQuit(QVNativeApplication* application, int32_t& answer) {
  answer = 0;
  if (!application || !application->m_callbacks.quit) return;
  SNativeQuitRecord record{SNativeQuitRecord::kQuery, 1};
  application->m_callbacks.quit(application, &record);
  answer = record.answer;
}

void QVNativeApplication::NotifyQuit(QVNativeApplication* application) {
  if (!application || !application->m_callbacks.quit) return;
  SNativeQuitRecord record{SNativeQuitRecord::kQuit, 0};
  application->m_callbacks.quit(application, &record);
}

void QVNativeApplication::NotifyState(QVNativeApplication* application, int32_t kind, int32_t a, int32_t b) {
  if (!application || !application->m_callbacks.applicationState) return;
  SNativeStateRecord record{kind, a, b};
  application->m_callbacks.applicationState(application, &record);
}

void QVNativeApplication::NotifyDisplay(QVNativeApplication* application, int32_t kind, int32_t a, int32_t b,
                                        int32_t c) {
  if (!application || !application->m_callbacks.display) return;
  SNativeDisplayRecord record{kind, a, b, c};
  application->m_callbacks.display(application, &record);
}

void QVNativeApplication::NotifyDevice(QVNativeApplication* application, int32_t kind) {
  if (!application || !application->m_callbacks.device) return;
  SNativeDeviceRecord record{kind};
  application->m_callbacks.device(application, &record);
}

void QVNativeApplication::NotifyClipboard(QVNativeApplication* application, int32_t kind, int32_t format,
                                          std::vector<std::shared_ptr<void>>& objects) {
  if (!application || !application->m_callbacks.clipboard) return;
  SNativeClipboardRecord record{kind, format, {}};
  application->m_callbacks.clipboard(application, &record);
  objects.insert(objects.end(), record.objects.begin(), record.objects.end());
}

void QVNativeApplication::RequestQuit(QVNativeApplication* application) {
  if (!application || !application->m_callbacks.quit) return;
  int32_t answer = 0;
  QueryQuit(application, answer);
  if (answer == 0) return;
  NotifyQuit(application);
  QVMessageQueue::ForCurrentThread()->PostQuit(0);
}

void QVNativeApplication::DeliverPostedCall(QVNativeApplication* application, uint64_t value) {
  if (application && application->m_callbacks.postedCall)
    application->m_callbacks.postedCall(application, value);
}

void QVNativeApplication::OpenPath(QVNativeApplication* application, const QVString& path) {
  if (!application || !application->m_callbacks.openFile) return;
  SNativeOpenFileRecord record;
  record.path = path;
  application->m_callbacks.openFile(application, &record);
}

void QVNativeApplication::OpenDroppedFiles(QVNativeApplication* application, std::vector<QVString> files,
                                           int32_t x, int32_t y) {
  if (!application || !application->m_callbacks.openFile) return;
  SNativeOpenFileRecord record;
  record.kind = SNativeOpenFileRecord::kDroppedFiles;
  record.dropped = std::move(files);
  record.x = x;
  record.y = y;
  application->m_callbacks.openFile(application, &record);
}

void QVNativeApplication::SetRaiseFunction(void (*raise)()) { g_raise = raise; }

void QVNativeApplication::SetMainMenu(QVNativeApplication* application,
                                      const std::shared_ptr<QVComposableMainMenu>& mainMenu) {
  if (!application) return;
  application->m_mainMenu = ComposeMainMenu(mainMenu.get());
  application->HandMenuToSink();
}

void QVNativeApplication::SetShortcuts(QVNativeApplication* application,
                                       const std::shared_ptr<QVCommandShortcut>& shortcuts) {
  if (!application) return;
  application->m_shortcuts = shortcuts;
  application->HandMenuToSink();
}

void QVNativeApplication::SetMenuSink(MenuSink sink) { MenuSinkHolder() = std::move(sink); }

void QVNativeApplication::HandMenuToSink() const {
  if (const MenuSink& sink = MenuSinkHolder()) sink(m_mainMenu, m_shortcuts);
}

void QVNativeApplication::ServeHandedOver() {
  if (!m_instance) return;
  QVSingleInstance::SRequest request;
  while (m_instance->Take(request)) {
    if (request.kind == QVSingleInstance::SRequest::kRaise) {
      if (auto raise = g_raise.load()) raise();
      continue;
    }
    const QVString path = ResolvePath(request.path);
    if (path.GetLength() > 0) OpenPath(this, path);
  }
}

int64_t QVNativeApplication::MessageWindowProcedure(const SNativeMessage& message) {
  if (message.message == kMessagePostedCall && message.wParam != 0) DeliverPostedCall(Get(), message.wParam);
  if (message.message == kMessageHandedOver && Get()) Get()->ServeHandedOver();
  return 0;
}

int QVNativeApplication::RunNestedLoop(QVNativeApplication* application, const volatile int32_t& flag) {
  if (!application) return 3;
  auto queue = QVMessageQueue::ForCurrentThread();
  SNativeMessage message;
  while (flag == 0) {
    if (queue->Get(message) == 0) {
      g_exitCode = static_cast<int32_t>(message.wParam);
      return 2;
    }
    Pump(message);
  }
  return 1;
}

int QVNativeApplication::DrainMessages() {
  auto queue = QVMessageQueue::ForCurrentThread();
  SNativeMessage message;
  while (queue->Peek(message, {}, false)) {
    if (queue->Get(message) == 0) {
      g_exitCode = static_cast<int32_t>(message.wParam);
      return 2;
    }
    Pump(message);
  }
  return 1;
}

void QVNativeApplication::WaitForPostedCalls(const volatile int32_t& flag) {
  NativeWindow window = g_messageWindow;
  if (window == 0) return;
  auto queue = QVMessageQueue::ForCurrentThread();
  SNativeMessage message;
  while (flag == 0) {
    if (queue->Get(message, {window, kMessagePostedCall, kMessagePostedCall}) == 0) {
      // The quit request belongs to the outer loop: hand it back instead of losing it.
      queue->PostQuit(static_cast<int32_t>(message.wParam));
      return;
    }
    QVNativeWindowTable::Dispatch(message);
  }
}

bool QVNativeApplication::PostCall(uint64_t value, bool wait) {
  NativeWindow window = g_messageWindow;
  if (window == 0) return false;
  SNativeMessage message{window, kMessagePostedCall, value, 0};
  if (!wait) return QVNativeWindowTable::Post(message);
  QVNativeWindowTable::Send(message);
  return true;
}

void* QVNativeApplication::GetUserData(const QVNativeApplication* application) {
  return application ? application->m_userObject : nullptr;
}

bool QVNativeApplication::GetIdentifier(const QVNativeApplication* application, QVString& identifier) {
  if (!application) return false;
  identifier = application->m_identifier;
  return true;
}

NativeWindow QVNativeApplication::GetMessageWindow() { return g_messageWindow; }

int32_t QVNativeApplication::PreTranslateKey(const SNativeMessage& message) {
  QVNativeApplication* application = Get();
  if (!application || message.message < kMessageKeyDown || message.message > kMessageUniChar ||
      !application->m_callbacks.key)
    return 0;
  SNativeKeyRecord record = MakeNativeKeyRecord(message);
  auto send = [application](const SNativeMenuKeyRecord& menuKey) {
    if (!application->m_callbacks.menuKey) return;
    SNativeMenuKeyRecord copy = menuKey;
    application->m_callbacks.menuKey(application, &copy);
  };
  const bool ctrlHeld = IsKeyHeld(kVirtualControl);
  const QVMenuKeyState::SPending pending =
      application->m_menuKey.BeforeKey(record, ctrlHeld, GetMouseButtons() != 0, send);
  if (record.kind != 0) {
    try {
      application->m_callbacks.key(application, &record);
    } catch (...) {
      // A failing key handler consumed nothing; the loop goes on with the message.
      record.result = 0;
    }
  }
  TrackHeldKey(message);
  if (Get() == application) application->m_menuKey.AfterKey(pending, send);
  return record.result;
}

void QVNativeApplication::ClearMenuKeyArmed(QVNativeApplication* application) {
  if (application) application->m_menuKey.ClearArmed();
}

bool QVNativeApplication::IsMenuKeyArmed(const QVNativeApplication* application) {
  return application && application->m_menuKey.IsArmed() != 0;
}

bool SNativeOpenFileRecord::GetPath(QVString& out) const {
  if (kind != kOnePath) return false;
  out = path;
  return true;
}

int32_t SNativeOpenFileRecord::GetDroppedFileCount() const {
  return kind == kDroppedFiles ? static_cast<int32_t>(dropped.size()) : 0;
}

bool SNativeOpenFileRecord::GetDroppedFile(int32_t index, QVString& out) const {
  if (kind != kDroppedFiles || index < 0 || index >= GetDroppedFileCount()) return false;
  out = dropped[static_cast<size_t>(index)];
  return true;
}

}  // namespace Quivane::Legacy
