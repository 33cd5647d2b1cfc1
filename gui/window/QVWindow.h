#pragma once

#include <boost/signals2/trackable.hpp>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "appcore/QVAnyValue.h"
#include "appcore/QVTimeSecond.h"
#include "appcore/QVWindowInterface.h"
#include "appcore/SPoint.h"
#include "appcore/SPointD.h"
#include "appcore/SRect.h"
#include "appcore/input/SQVDigitizerPacket.h"
#include "foundation/QVNamedIdentifier.h"
#include "foundation/QVString.h"
#include "foundation/SpinLockGuard.h"

namespace Quivane {

namespace Legacy {
struct SNativeWindow;
struct SNativeWindowCallbacks;
struct SNativeCloseParam;
struct SNativeSysCommandParam;
struct SNativeMoveSizeParam;
struct SNativeHitTestParam;
struct SNativePaintParam;
struct SNativeMouseParam;
struct SNativeShowActivateParam;
struct SNativeTimerParam;
struct SNativeKeyParam;
struct SNativeToolTipParam;
struct SNativeDropParam;
struct SNativeImeParam;
struct SNativeGestureParam;
}  // namespace Legacy

class QVCursor;
class QVEvent;
class QVEventSender;
class QVSash;
class QVWindowFrame;
class QVWindowTitleBar;
class QVView;
class QVVOffscreen;

// Sent through the window's own event sender.
extern const QVNamedIdentifier kWindowTitleChangedEvent;
extern const QVNamedIdentifier kWindowFrameChangedEvent;
extern const QVNamedIdentifier kWindowMoveSizeBeginEvent;
extern const QVNamedIdentifier kWindowMoveSizeEndEvent;
extern const QVNamedIdentifier kWindowActivatedEvent;
extern const QVNamedIdentifier kWindowShownChangedEvent;
// Posted to the application window when keys may have been released unseen (a capture
// lost, a window gone): the keyboard dispatchers then let go of the keys they saw down.
extern const QVNamedIdentifier kKeyReleaseEvent;
// The role a decoration or client view plays for hit testing, kept in its value store:
// 1 client (also when absent), 2 caption, 3 frame edge.
extern const QVNamedIdentifier kWindowRoleKey;

// The window part a decoration view answers from its hit test.
enum EWindowPart : int32_t {
  kPartCaption = 1,
  kPartTopEdge,
  kPartTopLeft,
  kPartTopLeftTopArm,
  kPartTopLeftLeftArm,
  kPartTopRight,
  kPartTopRightTopArm,
  kPartTopRightRightArm,
  kPartLeftEdge,
  kPartRightEdge,
  kPartBottomEdge,
  kPartBottomLeft,
  kPartBottomLeftBottomArm,
  kPartBottomLeftLeftArm,
  kPartBottomRight,
  kPartBottomRightBottomArm,
  kPartBottomRightRightArm,
};

// The four creation values of a window.
struct SWindowStyle {
  uint32_t level = 0;      // z-order band 0 to 6
  uint32_t flags = 0;      // style flags (frame, caption, buttons, layering)
  uint32_t kind = 1;       // 1 floating ... 7 main frame
  uint32_t behaviour = 0;  // behaviour flags
};

// The framework's top-level window. It owns one native window record, made only when the
// window is first shown (or created on request), and turns the record's callbacks into
// events for its view tree, whose root is a QVSash. Every setter works before the native
// window exists by remembering its value; the remembered values are applied, in a fixed
// order, when the record reports its creation.
class QVWindow : public QVWindowInterface, public boost::signals2::trackable {
 public:
  using Pointer = std::shared_ptr<QVWindow>;

  enum : uint32_t {
    kStyleNativeFrame = 0x1,
    kStyleResizable = 0x2,
    kStyleCaption = 0x4,
    kStyleSmallCaption = 0x8,
    kStyleCloseButton = 0x10,
    kStyleMinimizeButton = 0x20,
    kStyleMaximizeButton = 0x40,
    kStyleLayered = 0x80,
    kStyleNoEdges = 0x100,
    kStyleTitleBarBit = 0x400,
    kStyleCaptionWithoutBar = 0x800,
  };
  enum : uint32_t {
    kBehaviourFollowOwner = 0x1,
    kBehaviourKeyboardCue = 0x4,
    kBehaviourNoBackground = 0x8,
    kBehaviourPopupLeavesOwner = 0x20,
    kBehaviourNotActivatable = 0x100,
    kBehaviourRollUp = 0x400,
    kBehaviourSnap = 0x800,
  };
  enum : uint32_t {
    kKindFloating = 1,
    kKindApplication = 2,
    kKindDialog = 3,
    kKindPopup = 4,
    kKindModalPopup = 5,
    kKindActiveLook = 6,
  };

  static Pointer Create(const SWindowStyle& style);
  explicit QVWindow(const SWindowStyle& style);
  QVWindow(const QVWindow&) = delete;
  QVWindow& operator=(const QVWindow&) = delete;
  ~QVWindow() override;

  // Wraps the window in its first shared pointer and builds its view tree; later calls
  // return that pointer while it lives.
  Pointer MakeShared();
  Pointer GetSharedThis() const { return m_self.lock(); }

  // ---- Slots ----
  void LoadFromResource(QVResourceRecord& record,
                        const std::shared_ptr<QVResourceLookup>& resources) override;
  virtual void BuildViewTree();
  // Events nobody else took: the frame-button and dialog-answer commands (an answer ends
  // the window's modal loop with the command's id); 0 for anything else.
  virtual uint32_t OnEvent(QVEvent& event);
  virtual void SetValue(uint32_t key, QVAnyValue& value);
  virtual const QVAnyValue& GetValue(uint32_t key);
  virtual void RemoveValue(uint32_t key);
  QVVault& GetValueStore() override { return *m_valueStore; }

  // ---- Native window ----
  // Makes the native window when it does not exist. For dialogs, popups and modal popups
  // the registry's modal counter is raised first and lowered again when creation throws.
  void CreateNative(uint32_t level, uint32_t kind, uint32_t behaviour, const Pointer& owner);
  // Makes it by the rule of the window's kind: dialogs find their owner among the front
  // modal dialog's windows, every other kind has none.
  void EnsureNative();
  // The creation rules a view's root asks for: 1 modal dialog, 2 popup owned by `owner`,
  // 3 modal popup.
  void CreateNativeByMode(int32_t mode, const Pointer& owner);
  Legacy::SNativeWindow* GetNativeWindow() const { return m_native; }
  int32_t GetResourceID() const { return m_resourceId; }
  bool IsCreated() const { return m_created != 0; }
  bool IsDestroyed() const { return m_destroyed != 0; }
  static QVWindow* FromNative(Legacy::SNativeWindow* record);

  // ---- Style (the record's copies once it exists) ----
  uint32_t GetLevel() const;
  uint32_t GetStyleFlags() const;
  uint32_t GetKind() const;
  uint32_t GetBehaviour() const;

  // ---- Geometry and state ----
  SRect GetFrame() const;
  void SetFrame(const SRect& frame);
  // Keeps the size.
  void MoveTo(const SPoint& topLeft);
  // The client view's area, at the origin.
  SRect GetClientRect() const;
  // Between a frame and the client area inside it, both in screen points: through the
  // native margins for a native frame, else around the framework's decoration.
  SRect ClientFromFrame(const SRect& frame) const;
  SRect FrameFromClient(const SRect& client) const;
  void SetFrameFromClient(const SRect& client);
  // Between the root view's coordinates and the screen; before creation by the frame's
  // top-left corner.
  SPoint ClientToScreen(const SPoint& point) const;
  SPoint ScreenToClient(const SPoint& point) const;
  SPointD ClientToScreen(const SPointD& point) const;
  SPointD ScreenToClient(const SPointD& point) const;
  // The frame of the normal state: the unrolled height while rolled up, the frame a restore
  // returns to while minimised or maximised.
  SRect GetNormalFrame() const;
  void SetNormalFrame(const SRect& frame);
  // Before creation only: the frame a maximise asked before creation applies; creation
  // discards it.
  void SetMaximizedFrame(const SRect& frame);
  // The minimum and maximum frame sizes; a size counts only when both values are above 0.
  void SetStoredSize(int32_t width, int32_t height);
  void SetMaximumSize(int32_t width, int32_t height);
  void SetVisible(bool visible);
  bool IsVisible() const;
  void Close();
  // The nested loop's end value; 0 at once without native window or inside a loop already.
  int32_t RunModalLoop();
  void EndModalLoop(int32_t value);
  bool IsInModalLoop() const;
  void SetTitle(const QVString& title);
  const QVString& GetTitle() const { return m_title; }
  void SetSecondText(const QVString& text);
  // Ignored for a per-pixel layered window.
  void SetOpacity(uint8_t opacity);
  uint8_t GetOpacity() const { return m_opacity; }
  void SetMouseTransparent(int32_t value);
  // Empty means the window's default cursor, the registered arrow.
  void SetCursor(const std::shared_ptr<QVCursor>& cursor);
  const std::shared_ptr<QVCursor>& GetCursor() const { return m_cursor; }
  // Has the native window ask for the cursor again when the pointer lies in the rectangle
  // (root coordinates) or the window holds the capture.
  void RefreshCursor(const SRect& rect);
  int32_t CaptureMouse();
  void ReleaseMouse();
  int32_t GetCaptureCount() const { return m_captureCount; }
  int32_t SetFocus();
  // The native window's input method. The first change of the open state keeps the state
  // found before, given back when the window is destroyed. Before creation the open state
  // and the native mode are remembered and applied when the native window comes.
  void SetInputMethodOpen(int32_t open);
  int32_t IsInputMethodOpen() const;
  void SetInputMethodNativeMode();
  // Asks the key target whether a composition runs (input-method kind 6) and, when it
  // answers so, completes the native one.
  void CompleteComposition();
  // Alt 1, Shift 2, Ctrl 4, from the key state the native layer keeps.
  uint32_t GetModifierKeys() const;
  bool IsRolledUp() const;
  // Collapses the window to its title bar (it then sizes horizontally only) and back.
  void SetRolledUp(bool rolledUp);
  bool IsMinimized() const;
  bool IsMaximized() const;
  // A window with behaviour flag 0x400 rolls up instead of minimising.
  void Minimize();
  void Maximize();
  void Restore();
  void SetActiveLook(bool active);
  bool HasActiveLook() const { return m_activeLook != 0; }
  // Adds the keyboard cue to painting; a change repaints the whole root.
  void SetKeyboardCue(bool cue);

  // ---- Keys ----
  // Delivers a key event to the window's views: the root, or the view holding the capture
  // when it takes keys; key events wait while another window holds the capture.
  void DispatchKeyEvent(QVEvent& event);
  // The root's tree is told the focus changed and the root gets focus gained or lost.
  void SendKeyFocus(bool gained);
  // A key of the virtual key table (keys held through other devices): it carries the
  // application window's modifiers and goes to the key window, the keyboard dispatchers or
  // the window with the keyboard focus as a key of the keyboard would.
  static void DispatchVirtualKey(QVEvent& event);

  // ---- Pen ----
  // Where the digitizer packet queue sends what it releases (installed while the registry
  // lives). Proximity sets the pen-in-proximity flag; tip and eraser packets reach the
  // window under the pen (or holding the capture) as left-button mouse events, but only
  // where a view takes pen input.
  static void DispatchPenPacket(uint32_t kind, const SQVDigitizerPacket& packet,
                                const SDigitizerPacketQueueExtraParameter& smoothed);

  // ---- Timer ----
  // The native window has one timer; the view timer dispatches its ticks to the root view,
  // the timer callback (the application timer) gets them too and keeps the native timer
  // running while it is set.
  int32_t StartTimer(const QVTimeSecond& period);
  void StopTimer();
  bool IsTimerRunning() const;
  void SetTimerCallback(std::function<void(QVEvent&)> callback) { m_timerCallback = std::move(callback); }

  // ---- Placement ----
  // Centred on the work area of the reference monitor (the primary one for the application
  // window, else the main window's while it shows, else the application window's), the
  // vertical free space shared in halves or, placed high, a third above; then held inside.
  void CenterOnOwner();
  void CenterOnOwnerHigh();
  // Held inside the work area of the monitor nearest to the window.
  void FitIntoOwnerMonitor();
  // Moves the window so that its title bar (30 base pixels without one) stays reachable on
  // the work area: its top inside, and at least 100 base pixels of its width, or all of a
  // narrower window, inside.
  void KeepTitleBarOnScreen();

  // ---- Decoration ----
  // Bits: 1 edge frames, 2 title bar, 4 menu bar.
  void SetDecorationParts(uint32_t parts);
  void ShowAllDecorationParts() { SetDecorationParts(7); }
  // Places edges, title bar and client view inside the root for the layout state.
  void LayoutDecoration();
  int32_t GetTitleBarHeight() const { return m_titleBarHeight; }
  std::shared_ptr<QVWindowTitleBar> GetTitleBar() const { return m_titleBar; }
  // The product name the captions of the application and main-frame windows carry.
  static void SetApplicationName(const QVString& name);

  // ---- Views ----
  std::shared_ptr<QVSash> GetRootView() const { return m_root; }
  std::shared_ptr<QVView> GetClientView() const { return m_client; }
  void AddView(const std::shared_ptr<QVView>& view);
  // Under the client view; empty for id 0 or without client view.
  std::shared_ptr<QVView> FindView(int32_t id) const;
  std::vector<std::shared_ptr<QVView>> GetClientChildren() const;
  // Sizes the window so that its client view takes the view's size, the top-left kept, and
  // adds the view at the client view's origin.
  void SetContentView(const std::shared_ptr<QVView>& view);
  // Has the native window made at once, while it has none, as a modal popup tied to the
  // view's window (owned by it when that window is a modal popup itself).
  void BindView(const std::shared_ptr<QVView>& view);

  // ---- Painting and events ----
  // A rectangle in root coordinates waiting to be painted; one inside a listed rectangle
  // changes nothing in the list, one covering listed rectangles replaces them.
  void InvalidateRect(const SRect& rect);
  const std::vector<SRect>& GetInvalidRects() const { return m_invalid; }
  void UpdateNow();
  const std::shared_ptr<QVVOffscreen>& GetBackingImage() const { return m_backingImage; }
  uint32_t SendEvent(QVEvent& event);
  // Any thread: delivered later on the user-interface thread through SendEvent, in the
  // order of posting; dropped without notice when the window has no native window or it
  // is being destroyed, and never delivered once the native window is gone.
  void PostEvent(const QVEvent& event);
  QVEventSender& GetEventSender() { return *m_eventSender; }

  // The callback table handed to every native window.
  static const Legacy::SNativeWindowCallbacks& Callbacks();

 protected:
  // The native record's reports, in the order of the callback table.
  virtual int32_t OnCreate();
  virtual void OnClose(Legacy::SNativeCloseParam& param);
  virtual void OnSysCommand(Legacy::SNativeSysCommandParam& param);
  virtual void OnShowActivate(Legacy::SNativeShowActivateParam& param);
  virtual void OnMoveSize(Legacy::SNativeMoveSizeParam& param);
  virtual void OnHitTest(Legacy::SNativeHitTestParam& param);
  virtual void OnPaint(Legacy::SNativePaintParam& param);
  virtual int32_t OnMouse(Legacy::SNativeMouseParam& param);
  virtual void OnDrop(Legacy::SNativeDropParam& param);
  virtual void OnKey(Legacy::SNativeKeyParam& param);
  virtual void OnInputMethod(Legacy::SNativeImeParam& param);
  virtual void OnGesture(Legacy::SNativeGestureParam& param);
  virtual void OnTimer(Legacy::SNativeTimerParam& param);
  virtual void OnToolTipText(Legacy::SNativeToolTipParam& param);
  virtual void OnPostedCall(uint64_t key);

 private:
  int32_t AskHitArea(const SPoint& point);
  // The cursor a pointer over the framework hit-test code asks for.
  std::shared_ptr<QVCursor> CursorForHitCode(int32_t code, const SPoint& point);
  // Whether the pen path delivers this pointer event instead (the pen is near and the view
  // under it takes pen input); a move may also give the window the focus.
  bool IsLeftToThePen(int32_t eventId, int32_t mouseKind, const SPoint& point, int32_t blocking);
  // Where keys and input-method requests go: the root, or the view holding the capture
  // when it takes keys; null when the captured view takes none.
  std::shared_ptr<QVView> KeyTarget() const;
  void HandleInputMethod(Legacy::SNativeImeParam& param);
  void RestoreInputMethodOpen();
  // Gestures and mouse captures share the count; the first raises the busy counter.
  void RaiseCaptureCount();
  void LowerCaptureCount();
  // The frame's native client area, at the origin: where the root view lies.
  SRect GetNativeClientRect() const;
  // Tells the application window that keys may have been released unseen.
  static void PostKeyRelease();
  void DeliverPenPacket(int32_t mouseKind, const SQVDigitizerPacket& packet,
                        const SDigitizerPacketQueueExtraParameter& smoothed);
  // A screen position in root view coordinates, keeping its fraction.
  SPointD ScreenToRoot(double x, double y) const;
  void LayoutViews(int32_t width, int32_t height);
  void BuildDecoration();
  void CenterOnReference(int32_t verticalDivisor);
  void ShowCaption();
  void MoveFollower(const SRect& ownerFrame);
  void ApplyRemembered();
  // 1 normal, 2 minimised, 3 maximised; before creation only remembered.
  void SetShowRequest(int32_t request);
  void DropPostedEvents();

  uint32_t m_created = 0;
  uint32_t m_destroyed = 0;
  Legacy::SNativeWindow* m_native = nullptr;
  SWindowStyle m_style;
  std::weak_ptr<QVWindow> m_self;
  int32_t m_resourceId = 0;
  QVString m_title;
  QVString m_secondText;
  SRect m_frame;
  int32_t m_showRequest = 1;
  int32_t m_pendingCapture = 0;
  int32_t m_pendingFocus = 0;
  int32_t m_pendingInputMethodOpen = -1;  // -1: none asked for before creation
  int32_t m_pendingInputMethodNativeMode = 0;
  int32_t m_savedInputMethodOpen = -1;  // -1: the open state was never changed
  int32_t m_mouseTransparent = 0;
  uint8_t m_opacity = 255;
  int32_t m_minWidth = 0;
  int32_t m_minHeight = 0;
  int32_t m_maxWidth = 0;
  int32_t m_maxHeight = 0;
  SRect m_restoreFrame;
  SRect m_maximizedFrame;
  int32_t m_rolledUp = 0;
  int32_t m_rolledUpHeight = 0;
  uint32_t m_decorationParts = 7;
  int32_t m_layoutState = 0;
  int32_t m_titleBarHeight = 0;
  int32_t m_edgeWidth = 0;
  int32_t m_edgeHeight = 0;
  std::shared_ptr<QVWindowTitleBar> m_titleBar;
  std::shared_ptr<QVWindowFrame> m_edges[4];  // left, top, right, bottom
  std::vector<SRect> m_invalid;
  std::shared_ptr<QVVOffscreen> m_backingImage;
  std::shared_ptr<QVSash> m_root;
  std::shared_ptr<QVView> m_client;
  std::shared_ptr<QVCursor> m_cursor;
  int32_t m_activeLook = 0;
  int32_t m_keyboardCue = 0;
  std::shared_ptr<QVEventSender> m_eventSender;
  std::shared_ptr<QVVault> m_valueStore;
  int32_t m_busyHeld = 0;
  int32_t m_captureCount = 0;
  int32_t m_closePending = 0;
  int32_t m_ownShowChange = 0;
  SPoint m_ownerOffset;
  int32_t m_hasOwnerOffset = 0;  // none before the window's own first move
  int32_t m_followingOwner = 0;
  std::function<void(QVEvent&)> m_timerCallback;
  int32_t m_viewTimerOn = 0;
  // Keys of the event pool, not addresses: a stale key can never name a later event.
  std::deque<uint64_t> m_posted;
  SpinLockWord m_postedLock{0};
};

}  // namespace Quivane
