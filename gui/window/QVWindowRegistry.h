#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "appcore/SRect.h"

namespace Quivane {

namespace Legacy {
struct SNativeWindow;
}

class QVWindow;

// The process-wide bookkeeping of every framework window: lists by kind and activation
// order, the modal counter, which windows modal dialogs and popups block, and snapping of
// frames while they are moved or sized. User-interface thread only. Every operation does
// nothing (or answers 0, false or empty) while no registry exists.
class QVWindowRegistry {
 public:
  using Record = Legacy::SNativeWindow*;

  // Initialises native windowing first; a second call does nothing.
  static void Create();
  // Deletes the registry, then shuts native windowing down.
  static void Destroy();
  // Null without registry.
  static QVWindowRegistry* Get();

  // Whether a system file or colour dialog is open, asked of the application object;
  // none is open while no query is set.
  static void SetSystemDialogQuery(std::function<bool()> query);
  static bool IsSystemDialogOpen();

  // Entered when the native window reports its creation, removed at its destruction.
  static void Register(const std::shared_ptr<QVWindow>& window);
  static void Unregister(QVWindow& window);
  // Moves the window to the front of its lists at activation.
  static void BringToFront(QVWindow& window);

  // The three blocking tests and their combination.
  static bool IsBelowModal(QVWindow& window);
  static bool HasOpenPopup(QVWindow& window);
  static bool IsShutOutByModalPopup(QVWindow& window);
  static bool IsWindowEnabled(QVWindow& window);
  // 1 not blocked, 2 below a modal dialog, 3 open popup, 4 shut out by a modal popup.
  static int32_t GetBlockingState(QVWindow& window);

  // Dialogs and popups shown, modal modes begun and windows closing; going from 1 to 0
  // activates the main window.
  static void IncrementModalCounter();
  static void DecrementModalCounter();
  static int32_t GetModalCounter();

  // Sets the blocked state of every window's native record (their child controls follow).
  static void UpdateEnabledState();
  static void SetMenuMode(bool on);
  static bool IsMenuMode();

  // Sets the main window and re-evaluates activation.
  static void SetMainWindow(const std::shared_ptr<QVWindow>& window);
  // Whether the application owns the foreground; a change re-evaluates activation and
  // tells the key window it gained or lost the focus.
  static void SetApplicationActive(bool active);
  // Which windows look active and which one receives keys: the innermost window of the
  // front modal popup, else of the front modal dialog, else of the front activatable window.
  static void UpdateActivation();
  // The window taking keys: with capture considered, the window whose view holds the
  // capture; else the key window; else, in menu mode, the application window.
  static std::shared_ptr<QVWindow> FindKeyWindow(bool considerCapture);
  // Forgets the key window when it is this one, which loses the focus; answers whether it was.
  static bool ReleaseKeyWindow(QVWindow& window);
  static std::shared_ptr<QVWindow> GetMainWindow();
  static std::shared_ptr<QVWindow> GetKeyWindow();
  static std::shared_ptr<QVWindow> GetCurrentWindow();
  static bool IsCurrentWindow(const QVWindow& window);
  static void SetLastActiveWindow(const std::shared_ptr<QVWindow>& window);
  static std::shared_ptr<QVWindow> GetLastActiveWindow();

  // The front modal dialog's record, null when none.
  static Record GetFrontModalDialog();
  // The end of the chain of windows owned by the record.
  static Record DeepestOwned(Record record);

  // Sizing types: 1 moving, 2 to 9 the edges top, top-left, top-right, left, right, bottom,
  // bottom-left, bottom-right. Snaps the frame to other visible windows and to the monitors'
  // work areas (8 device pixels); without a known edge only a move is looked at and the frame
  // stays. A window with a title bar keeps it inside a work area when moved or sized at the
  // top. Answers whether the frame changed.
  static bool SnapFrame(SRect& frame, QVWindow& window, int32_t sizingType, bool knownEdge);

 private:
  static bool IsShutOut(Record record, Record frontPopup);
  static void SnapToTargets(SRect& frame, QVWindow& window, int32_t sizingType);
  static void KeepTitleBarReachable(SRect& frame, QVWindow& window, int32_t sizingType);

  std::vector<std::shared_ptr<QVWindow>> m_windows;
  std::vector<Record> m_modalDialogs;
  std::vector<Record> m_modalPopups;
  std::vector<Record> m_activatable;
  std::vector<Record> m_mainFrames;
  std::vector<Record> m_floating;
  std::weak_ptr<QVWindow> m_lastActive;
  std::weak_ptr<QVWindow> m_keyWindow;
  std::weak_ptr<QVWindow> m_mainWindow;
  int32_t m_menuMode = 0;
  int32_t m_applicationActive = 1;
  int32_t m_modalCounter = 0;
};

}  // namespace Quivane
