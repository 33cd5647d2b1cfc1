#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/QVString.h"
#include "platform/api/QVComposableMainMenu.h"
#include "platform/api/SNativeMessage.h"
#include "platform/posix/QVMenuKeyState.h"

namespace Quivane {
class QVCommandShortcut;
class QVSingleInstance;
}  // namespace Quivane

namespace Quivane::Legacy {

class QVNativeApplication;

// Message that carries a posted call to the user-interface thread.
constexpr uint32_t kMessagePostedCall = kMessageApp + 2;
// Message that tells the user-interface thread a later launch handed requests over.
constexpr uint32_t kMessageHandedOver = kMessageApp + 3;

// Records handed to the callbacks; they live on the caller's stack for one call.
struct SNativeStartRecord {
  int32_t kind = 1;
  std::vector<std::shared_ptr<QVString>> files;  // the launch documents, last argument first
  int32_t modifiers = 0;                         // Alt 1, Shift 2, Ctrl 4
  std::vector<std::shared_ptr<QVString>> GetFiles() const { return files; }
  int32_t GetModifiers() const { return modifiers; }
};

struct SNativeQuitRecord {
  static constexpr int32_t kQuery = 1;
  static constexpr int32_t kQuit = 2;
  int32_t kind = kQuery;
  int32_t answer = 1;  // a query callback stores 0 to refuse
};

struct SNativeOpenFileRecord {
  static constexpr int32_t kOnePath = 1;
  static constexpr int32_t kDroppedFiles = 2;
  int32_t kind = kOnePath;
  QVString path;                  // kind 1
  std::vector<QVString> dropped;  // kind 2
  int32_t x = 0;                  // kind 2: the drop point in screen coordinates
  int32_t y = 0;
  // Kind 1 only: false for another kind.
  bool GetPath(QVString& out) const;
  // Kind 2 only: 0 for another kind.
  int32_t GetDroppedFileCount() const;
  // Kind 2 only: false for another kind or an index out of range.
  bool GetDroppedFile(int32_t index, QVString& out) const;
};

// Records of the window-level slots; they are filled by the window layer.
struct SNativeOpenFileRecord;
struct SNativeKeyRecord;
struct SNativeMenuKeyRecord;

// Kind 1: the program no longer owns the clipboard; 2: the clipboard's contents changed;
// 3: render one format (the framework data kind in `format`); 4: render all formats. The
// objects the callback lists are handed back to the sender.
struct SNativeClipboardRecord {
  int32_t kind = 0;
  int32_t format = 0;
  std::vector<std::shared_ptr<void>> objects;
};

// Kind 1: the application was activated (a 1) or deactivated (a 0), b the application
// window's visibility; kind 2: the application window was shown (b 1) or hidden, a active.
struct SNativeStateRecord {
  int32_t kind = 0;
  int32_t a = 0;
  int32_t b = 0;
};

// Kind 1: the screens changed (a width, b height, c bits per pixel); kind 2: the work
// area changed (all zero).
struct SNativeDisplayRecord {
  int32_t kind = 0;
  int32_t a = 0;
  int32_t b = 0;
  int32_t c = 0;
};

// Kind 1: the set of input devices changed.
struct SNativeDeviceRecord {
  int32_t kind = 0;
};

// The table of callbacks the framework application supplies; a null slot drops its event.
struct QVNativeApplicationCallbacks {
  void (*exit)() = nullptr;
  int (*create)(QVNativeApplication*) = nullptr;
  void (*destroy)(QVNativeApplication*) = nullptr;
  void (*start)(QVNativeApplication*, SNativeStartRecord*) = nullptr;
  void (*quit)(QVNativeApplication*, SNativeQuitRecord*) = nullptr;
  void (*openFile)(QVNativeApplication*, SNativeOpenFileRecord*) = nullptr;
  void (*applicationState)(QVNativeApplication*, SNativeStateRecord*) = nullptr;
  void (*key)(QVNativeApplication*, SNativeKeyRecord*) = nullptr;
  void (*menuKey)(QVNativeApplication*, SNativeMenuKeyRecord*) = nullptr;
  void (*clipboard)(QVNativeApplication*, SNativeClipboardRecord*) = nullptr;
  void (*display)(QVNativeApplication*, SNativeDisplayRecord*) = nullptr;
  void (*device)(QVNativeApplication*, SNativeDeviceRecord*) = nullptr;
  void (*reserved)() = nullptr;
  void (*postedCall)(QVNativeApplication*, uint64_t) = nullptr;
};

// The process-wide native side of the framework application: it runs the main and the
// nested message loops of the user-interface thread and turns process-level events into
// calls of the callback table. Other threads reach the user-interface thread only through
// a posted call, which travels as kMessagePostedCall to the application's message window.
class QVNativeApplication {
 public:
  // Null when an application exists already, the identifier is not a UUID, or the create
  // callback refuses. With flags bit 0 (single instance), null too when another process
  // of the user runs the identifier: the command line has been handed over to it (see
  // QVSingleInstance); that process then opens each path it can resolve and comes to the
  // front through the raise function.
  static QVNativeApplication* Create(const QVNativeApplicationCallbacks& callbacks,
                                     const QVString& identifier, uint32_t flags, void* userObject);
  static QVNativeApplication* Get();
  static void Destroy(QVNativeApplication* application);

  // The arguments of the command line, without the program name; set by the entry point.
  static void SetCommandLine(std::vector<std::string> arguments);

  // 2 for a null record; else runs until the quit message, destroys the record, returns 1.
  static int Run(QVNativeApplication* application);
  static int32_t GetExitCode();
  static void RequestQuit(QVNativeApplication* application);
  static void QueryQuit(QVNativeApplication* application, int32_t& answer);
  static void NotifyQuit(QVNativeApplication* application);
  // Senders of the window layer's application events; no-ops without a record or slot.
  static void NotifyState(QVNativeApplication* application, int32_t kind, int32_t a, int32_t b);
  static void NotifyDisplay(QVNativeApplication* application, int32_t kind, int32_t a, int32_t b, int32_t c);
  static void NotifyDevice(QVNativeApplication* application, int32_t kind);
  static void NotifyClipboard(QVNativeApplication* application, int32_t kind, int32_t format,
                              std::vector<std::shared_ptr<void>>& objects);
  static void DeliverPostedCall(QVNativeApplication* application, uint64_t value);
  // Sends one path to the open-file slot.
  static void OpenPath(QVNativeApplication* application, const QVString& path);
  // Sends files dropped on the application window at a screen point to the open-file slot.
  static void OpenDroppedFiles(QVNativeApplication* application, std::vector<QVString> files, int32_t x,
                               int32_t y);
  // What brings the application window to the front (restored when minimised) if it is
  // shown; the window layer installs it. A later launch asks for it.
  static void SetRaiseFunction(void (*raise)());

  // Menus: the application window's menu is composed from the main menu (see
  // ComposeMainMenu; a null main menu empties it) and handed with the shortcut table to the
  // menu sink; a new shortcut table is handed on with the menu kept. Null records are ignored.
  using MenuSink = std::function<void(const std::shared_ptr<QVComposableMenu>&,
                                      const std::shared_ptr<QVCommandShortcut>&)>;
  static void SetMainMenu(QVNativeApplication* application,
                          const std::shared_ptr<QVComposableMainMenu>& mainMenu);
  static void SetShortcuts(QVNativeApplication* application,
                           const std::shared_ptr<QVCommandShortcut>& shortcuts);
  // Where the menu and shortcuts go: the window registry, which draws the menu bar.
  static void SetMenuSink(MenuSink sink);

  // 1 once the flag is non-zero, 2 at the quit message (its code kept), 3 on failure.
  static int RunNestedLoop(QVNativeApplication* application, const volatile int32_t& flag);
  // Handles what is queued now; 1 when the queue is empty, 2 at the quit message.
  static int DrainMessages();
  // While the flag is 0, handles only posted calls; other input waits.
  static void WaitForPostedCalls(const volatile int32_t& flag);
  // From any thread: false when there is no application. With wait, blocks until the
  // user-interface thread has handled the call.
  static bool PostCall(uint64_t value, bool wait);

  static void* GetUserData(const QVNativeApplication* application);
  static bool GetIdentifier(const QVNativeApplication* application, QVString& identifier);
  // The window that receives posted calls (0 when there is no application).
  static NativeWindow GetMessageWindow();

  // Every message the loops take is offered here first: key and character messages reach
  // the key slot as framework records, and the Alt menu key's changes the menu-key slot.
  // Non-zero when the key slot consumed the message; the loop then drops it, together with
  // the characters its key typed.
  static int32_t PreTranslateKey(const SNativeMessage& message);
  // The framework's key slot cancels the Alt menu key when another key joins Alt.
  static void ClearMenuKeyArmed(QVNativeApplication* application);
  // Whether releasing Alt now opens keyboard navigation of the menu bar.
  static bool IsMenuKeyArmed(const QVNativeApplication* application);

 private:
  QVNativeApplication() = default;
  static int64_t MessageWindowProcedure(const SNativeMessage& message);
  void ServeHandedOver();
  void HandMenuToSink() const;

  void* m_userObject = nullptr;
  QVNativeApplicationCallbacks m_callbacks;
  QVString m_identifier;
  NativeWindow m_messageWindow = 0;
  QVMenuKeyState m_menuKey;
  std::shared_ptr<QVComposableMenu> m_mainMenu;
  std::shared_ptr<QVCommandShortcut> m_shortcuts;
  std::unique_ptr<QVSingleInstance> m_instance;
};

}  // namespace Quivane::Legacy
