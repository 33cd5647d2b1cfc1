#pragma once

#include <boost/signals2/trackable.hpp>
#include <cstdint>
#include <memory>

#include "appcore/application/QVFrameworkServices.h"
#include "foundation/QVString.h"

namespace Quivane {

namespace Legacy {
class QVNativeApplication;
struct SNativeStartRecord;
struct SNativeQuitRecord;
struct SNativeOpenFileRecord;
struct SNativeStateRecord;
struct SNativeKeyRecord;
struct SNativeMenuKeyRecord;
struct SNativeClipboardRecord;
struct SNativeDisplayRecord;
struct SNativeDeviceRecord;
}  // namespace Legacy

class QVBibliography;
class QVCommandShortcut;
class QVEvent;
class QVEventSender;
class QVMainMenu;
class QVVault;

// The framework's application object, one per process. Run hands the platform layer a
// table of callbacks: once the platform accepted the start the framework's services come
// up, and from then on every application-level notification becomes an event delivered
// through the application's sender, with OnEvent as the fallback. The object is made with
// new and deletes itself: through the platform's destroy callback after the message loop,
// or in Run when the start was refused.
class QVApplication : public boost::signals2::trackable {
 public:
  using ExitCallback = void (*)();

  QVApplication(const QVString& identifier, int32_t singleInstance, ExitCallback exitCallback);
  QVApplication(const QVApplication&) = delete;
  QVApplication& operator=(const QVApplication&) = delete;
  // Tears the services down in the shutdown order (not the reverse of start-up).
  virtual ~QVApplication();

  // 1 after a message loop ran (the exit code is the quit message's); any other result
  // means the start was refused (2: another instance runs, the identifier is no UUID or the
  // start-up failed), and the object is gone and its exit callback called, once.
  int32_t Run();

  // Only the quit request (accepted while the shelf registry exists) and the final quit
  // (every shelved model closes) are handled here; 0 for anything else.
  virtual uint32_t OnEvent(QVEvent& event);
  // The handlers of the sender first, the event's view value kept out of their sight;
  // OnEvent when none handled it.
  uint32_t SendEvent(QVEvent& event);

  QVEventSender* GetEventSender() const { return m_eventSender.get(); }
  std::shared_ptr<QVBibliography> GetShelfRegistry() const { return m_shelfRegistry; }
  const std::shared_ptr<QVVault>& GetVault() const { return m_vault; }
  // The menu and shortcuts are kept here and handed to the platform layer. The main menu is
  // kept as a deep copy: later changes to the caller's menu count once it is handed over again.
  void SetMainMenu(const std::shared_ptr<QVMainMenu>& mainMenu);
  void SetShortcutTable(const std::shared_ptr<QVCommandShortcut>& table);
  // The hooks of the start-up and shutdown lists; an application may replace them before Run.
  QVFrameworkServices& GetServices() { return m_services; }
  Legacy::QVNativeApplication* GetNativeApplication() const { return m_nativeApplication; }

  // The one application object of the process, null outside its life.
  static QVApplication* Get();

 private:
  static QVApplication* FromNative(Legacy::QVNativeApplication* native);
  static void OnExit();
  static int OnCreate(Legacy::QVNativeApplication* native);
  static void OnDestroy(Legacy::QVNativeApplication* native);
  static void OnStart(Legacy::QVNativeApplication* native, Legacy::SNativeStartRecord* record);
  static void OnQuit(Legacy::QVNativeApplication* native, Legacy::SNativeQuitRecord* record);
  static void OnOpenFile(Legacy::QVNativeApplication* native, Legacy::SNativeOpenFileRecord* record);
  static void OnState(Legacy::QVNativeApplication* native, Legacy::SNativeStateRecord* record);
  static void OnKey(Legacy::QVNativeApplication* native, Legacy::SNativeKeyRecord* record);
  static void OnMenuKey(Legacy::QVNativeApplication* native, Legacy::SNativeMenuKeyRecord* record);
  static void OnClipboard(Legacy::QVNativeApplication* native, Legacy::SNativeClipboardRecord* record);
  static void OnDisplay(Legacy::QVNativeApplication* native, Legacy::SNativeDisplayRecord* record);
  static void OnDevice(Legacy::QVNativeApplication* native, Legacy::SNativeDeviceRecord* record);

  int32_t Create(Legacy::QVNativeApplication* native);
  void QueryQuit(Legacy::SNativeQuitRecord& record);
  void StopJobs();
  void DeliverPosted(QVEvent& event);
  void ShortcutQuery(Legacy::SNativeKeyRecord& record, QVEvent& event, uint32_t key, uint32_t modifiers);
  void RouteKey(Legacy::SNativeKeyRecord& record, QVEvent& event, uint32_t key, uint32_t modifiers);
  bool FindShortcut(uint32_t& commandId, uint32_t key, uint32_t modifiers, int32_t repeat);
  void EndMenuMode();
  // The character a key types, for menu mnemonics.
  static char16_t KeyCharacter(uint32_t key);

  QVString m_identifier;
  int32_t m_singleInstance;
  ExitCallback m_exitCallback;
  Legacy::QVNativeApplication* m_nativeApplication = nullptr;
  volatile int32_t m_jobsFinished = 0;
  int32_t m_servicesStarted = 0;
  std::shared_ptr<QVCommandShortcut> m_shortcutTable;
  std::shared_ptr<QVEventSender> m_eventSender;
  std::shared_ptr<QVBibliography> m_shelfRegistry;
  std::shared_ptr<QVMainMenu> m_mainMenu;
  std::shared_ptr<QVVault> m_vault;
  QVFrameworkServices m_services;
};

}  // namespace Quivane
