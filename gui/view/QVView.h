#pragma once

#include <boost/signals2/trackable.hpp>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "appcore/QVCommandDispatcher.h"
#include "appcore/QVEventSignal.h"
#include "appcore/QVTimeSecond.h"
#include "appcore/QVVault.h"
#include "appcore/QVViewInterface.h"
#include "appcore/SPoint.h"
#include "appcore/SPointD.h"
#include "appcore/SRect.h"
#include "appcore/SSize.h"
#include "appcore/input/QVHotKeyEventParameter.h"
#include "foundation/QVNamedIdentifier.h"
#include "foundation/QVString.h"

namespace Quivane {

class QVCursor;
class QVEvent;
class QVEventSender;
class QVWindow;

// Events a view sends to itself or its parent, and the values that travel with them.
extern const QVNamedIdentifier kCommandEvent;
extern const QVNamedIdentifier kCommandIdKey;
extern const QVNamedIdentifier kTargetViewKey;
extern const QVNamedIdentifier kNoBubbleKey;
extern const QVNamedIdentifier kChildAddedEvent;
extern const QVNamedIdentifier kAddedChildKey;
extern const QVNamedIdentifier kChildRemovedEvent;
extern const QVNamedIdentifier kRemovedChildKey;
extern const QVNamedIdentifier kRepaintEvent;
extern const QVNamedIdentifier kAttachedEvent;
extern const QVNamedIdentifier kDetachedEvent;
extern const QVNamedIdentifier kFrameChangedEvent;
extern const QVNamedIdentifier kSizeHintRequestEvent;
extern const QVNamedIdentifier kInputMethodInfoEvent;
extern const QVNamedIdentifier kFocusChangedEvent;
extern const QVNamedIdentifier kColoursChangedEvent;

// The base of every framework view: a rectangle in its parent's coordinates, children
// drawn back to front, a value store, an event sender and two command dispatchers. Views
// live in shared pointers; a parent owns its children, while the links to the parent and
// to the view itself are weak. Whatever needs the window (invalidation, timers, cursor,
// capture, focus, tool tips, boards, screen coordinates) is asked of the root view through
// the root services, which a plain view answers with nothing and the window's root view
// implements.
class QVView : public virtual QVViewInterface, public boost::signals2::trackable {
 public:
  using Pointer = std::shared_ptr<QVView>;
  using ViewList = std::vector<Pointer>;

  // Auto-resize bits: which edges follow the parent's growth.
  enum : uint32_t { kResizeLeft = 1, kResizeTop = 2, kResizeRight = 4, kResizeBottom = 8 };
  // Tool-tip registration kinds with the root.
  enum : int32_t { kToolTipRegion = 0, kToolTipWhole = 1 };

  QVView();
  QVView(const QVView&) = delete;
  QVView& operator=(const QVView&) = delete;
  ~QVView() override;

  // A plain view, completed.
  static Pointer Create();
  // Wraps a new view and completes it.
  template <class View, class... Args>
  static std::shared_ptr<View> MakeShared(Args&&... args) {
    auto view = std::make_shared<View>(std::forward<Args>(args)...);
    InitShared(view);
    return view;
  }
  // Stores the weak self link and calls OnCreated once; QVException 1 for an empty
  // pointer or a view completed before.
  static void InitShared(const Pointer& view);
  Pointer SharedFromThis() const { return m_self.lock(); }

  // ---- Identity and tree ----
  int32_t GetID() const { return m_id; }
  void SetID(int32_t id) { m_id = id; }
  uint32_t GetBoardID() const { return m_boardId; }
  Pointer GetParent() const { return m_parent.lock(); }
  // The top-most ancestor; the view itself without a parent.
  Pointer GetRootView() const;
  const ViewList& GetChildren() const { return *m_children; }
  // Appends every descendant depth first, a child before its own children.
  void GetDescendants(ViewList& out) const;
  // The root view followed by all its descendants; empty for a view not completed.
  void GetWindowViews(ViewList& out) const;
  // The smallest id from 1 that no view of the window uses; 0 when all are taken.
  int32_t AllocateViewId() const;
  // Appends the child, or moves it to the front-most place when it is a child already.
  void AddChild(const Pointer& child);
  void RemoveFromParent();
  // Depth first, the view itself first; empty for id 0.
  Pointer FindView(int32_t id) const;
  Pointer FindViewByBoardID(uint32_t boardId) const;
  // The front-most view under a point in this view's coordinates.
  Pointer HitTestView(const SPoint& point);
  void SetHitTestChildren(bool on) { m_hitTestChildren = on ? 1 : 0; }

  static Pointer FindMouseTarget(const Pointer& view, int32_t mouseClass, int32_t blockingState);
  static Pointer FindGestureTarget(const Pointer& view, int32_t gestureClass, int32_t blockingState);
  static Pointer FindDropTarget(const Pointer& view, QVEvent& event);

  // ---- Geometry ----
  SRect GetFrame() const { return m_frame; }
  SRect GetBounds() const override;
  void SetAutoResizeFlags(uint32_t flags) { m_autoResize = flags; }
  uint32_t GetAutoResizeFlags() const { return m_autoResize; }
  // Slot 7 with a rectangle in base pixels scaled to the display.
  void MoveScaled(const SRect& baseRect);

  // To and from the parent: false, writing nothing, without a parent.
  bool PointToParent(SPoint& out, const SPoint& point) const;
  bool PointFromParent(SPoint& out, const SPoint& point) const;
  bool RectToParent(SRect& out, const SRect& rect) const;
  bool RectFromParent(SRect& out, const SRect& rect) const;
  bool PointToParentD(SPointD& out, const SPointD& point) const;
  bool PointFromParentD(SPointD& out, const SPointD& point) const;
  // To and from the root: unchanged for the root itself.
  SPoint PointToRoot(const SPoint& point) const;
  SPoint PointFromRoot(const SPoint& point) const;
  SRect RectToRoot(const SRect& rect) const;
  SRect RectFromRoot(const SRect& rect) const;
  SPointD PointToRootD(const SPointD& point) const;
  SPointD PointFromRootD(const SPointD& point) const;
  // The window's client area is the root's coordinate system.
  SPointD ConvertFromWindow(const SPointD& windowPoint) const override { return PointFromRootD(windowPoint); }
  SPointD ConvertToWindow(const SPointD& viewPoint) const override { return PointToRootD(viewPoint); }
  SPoint ViewToScreen(SPoint point) const override;
  SPoint ScreenToView(SPoint point) const override;

  bool GetPreferredSizeCached();
  SSize GetPreferredSize();
  void SetPreferredSize(const SSize& size);
  int32_t GetInputMethodCaret(SPoint& out);
  void SetInputMethodCaret(const SPoint& caret);

  // ---- State ----
  bool IsShown() const { return m_shown != 0; }
  bool IsEnabled() const { return m_enabled != 0; }
  bool IsShownInTree() const;
  bool IsEnabledInTree() const;
  bool IsAttached() const { return m_attached != 0; }
  bool IsOnScreen() const override { return IsAttached() && IsShownInTree(); }
  void SetStyleA(uint32_t mouseAcceptMask) { m_mouseAccept = mouseAcceptMask; }
  uint32_t GetMouseAcceptMask() const { return m_mouseAccept; }
  void SetKeyAcceptMask(uint32_t mask) { m_keyAccept = mask; }
  uint32_t GetKeyAcceptMask() const { return m_keyAccept; }
  void SetGestureAcceptMask(uint32_t mask) { m_gestureAccept = mask; }
  void SetStyleB(uint32_t dropAcceptFlags) { m_dropAccept = dropAcceptFlags; }
  void SetForwardCommands(uint32_t flags) { m_forwardCommands = flags; }
  uint32_t GetForwardCommands() const { return m_forwardCommands; }
  void SetBoardRequest(int32_t boardKind, int32_t moduleKey);
  // 1 for no board; 2 asks for a board drawn through OpenGL.
  int32_t GetBoardKind() const { return m_boardKind; }
  bool AcceptsKeyInTree(int32_t keyClass) const;

  // ---- Invalidation ----
  void Invalidate();
  void InvalidateRect(const SRect& rect) override;
  static void InvalidateShared(const Pointer& view);

  // ---- Events and commands ----
  uint32_t DispatchEvent(QVEvent& event) override;
  uint32_t CallEventDispatch(QVEvent& event) { return OnEventDispatch(event); }
  uint32_t SendToEventSender(QVEvent& event);
  QVEventSender& GetEventSender() { return *m_eventSender; }
  QVConnection ConnectCommand(uint32_t commandId, const QVEventHandler& handler);
  QVConnection ConnectCommandQuery(uint32_t commandId, const QVEventHandler& handler);
  uint32_t SendCommandEvent(uint32_t commandId, QVEvent& event);
  uint32_t SendCommand(uint32_t commandId);
  uint32_t PerformCommand(uint32_t commandId) { return PerformCommandWithParameter(commandId, 0); }
  static uint32_t QueryCommandEnabled(const Pointer& view, uint32_t commandId);
  static uint32_t QueryCommandChecked(const Pointer& view, uint32_t commandId);
  bool ShouldForwardToParent(const QVEvent& event) const;

  QVVault& GetValueStore() override { return *m_valueStore; }
  void LoadFromResource(QVResourceRecord& record,
                        const std::shared_ptr<QVResourceLookup>& resources) override;

  // ---- Window services kept by the view ----
  // Stored while detached; handed to the root, in root coordinates, when attached.
  void SetRegion(const SRect& bounds, const std::vector<SRect>& rects);
  void ClearRegion() { SetRegion(SRect{}, {}); }
  void AttachToRoot(const Pointer& root);
  void DetachFromRoot(const Pointer& root);
  int32_t SetTimer(uint32_t timerId, const QVTimeSecond& interval);
  void KillTimer(uint32_t timerId);
  bool HasTimer(uint32_t timerId) const { return m_timers.count(timerId) != 0; }
  void SetCursor(const std::shared_ptr<QVCursor>& cursor);
  bool HasFocus() const;
  int32_t SetFocus();
  int32_t SetCapture();
  void ReleaseCapture();
  int32_t GetMousePosition(SPoint& out) const;
  int32_t IsKeyDown(int32_t key) const;
  void UpdateWindowNow();
  // The window's input method, asked of the root for this view; nothing (0) without a root.
  void CancelInputMethodComposition();
  void CompleteInputMethodComposition();
  void ResetInputMethod();
  void OpenInputMethod();
  void CloseInputMethod();
  int32_t IsInputMethodOpen() const;
  void RestoreInputMethodMode();
  void BindWindow(const std::shared_ptr<QVWindow>& window) { AttachWindow(window, 3); }
  void CreateBoard(const Pointer& root);
  void DestroyBoard(const Pointer& root);

  void SetToolTipText(const QVString& text);
  void GetToolTipText(QVString& out) const { out = m_toolTipText; }
  int32_t RegisterToolTip();
  void UnregisterToolTip();
  void RefreshToolTips();
  bool IsToolTipRegistered() const { return m_toolTipRegistered != 0; }
  int32_t SetToolTipRegion(int32_t key, const SRect& rect, const QVString& text);
  int32_t SetToolTipRect(int32_t key, const SRect& rect);
  void RemoveToolTipRegion(int32_t key);
  void ClearToolTipRegions();
  // The visible part of a region's rectangle; all zeros for no such region.
  SRect GetToolTipRegionVisiblePart(int32_t key) const;

  // ---- Virtual operations ----
  virtual Pointer GetFocusView();
  virtual Pointer GetCaptureView() { return nullptr; }
  virtual Pointer GetGestureView() { return nullptr; }
  virtual int32_t QueryClose();
  virtual void Close();
  virtual void Move(const SRect& frame);
  virtual int32_t GetRequiredSize(SSize& out);
  virtual int32_t IsInActiveWindow();
  virtual void SetShown(int32_t shown);
  virtual void SetEnabled(int32_t enabled);
  virtual std::shared_ptr<QVCursor> GetCursor();
  virtual std::shared_ptr<QVCursor> GetCursorAt(const SPoint& point);
  virtual int32_t CanReceiveInput();
  // A view answers the hit-test event with handlers connected to its event sender; without
  // any it is not built (the base routing leaves it unanswered).
  virtual int32_t HitTest(const SPoint& point, int32_t& part);
  // Tell the view and every descendant that the focus or the colours changed.
  virtual void NotifyFocusChanged();
  virtual void NotifyColoursChanged();
  virtual void SetAccessKey(uint16_t key);
  virtual uint16_t GetAccessKey() const { return m_accessKey; }
  virtual int32_t FilterKey(const QVEvent& event);
  virtual int32_t IsAccessKeyEvent(const QVEvent& event);
  virtual uint32_t PerformCommandWithParameter(uint32_t commandId, int32_t parameter);
  virtual int32_t PointToScreen(SPoint& out, const SPoint& point);
  virtual int32_t RectToScreen(SRect& out, const SRect& rect);
  virtual int32_t PointFromScreen(SPoint& out, const SPoint& point);
  virtual int32_t RectFromScreen(SRect& out, const SRect& rect);
  virtual int32_t PointToScreenD(SPointD& out, const SPointD& point);
  virtual int32_t PointFromScreenD(SPointD& out, const SPointD& point);
  // The views keyboard navigation moves through, in tree order, unless a view answers the
  // query for its subtree itself.
  virtual void CollectKeyTargets(QVViewList& out);
  // The same, also taking the focus view when it does not accept the focus class.
  virtual void CollectKeyTargetsWithFocus(QVViewList& out);
  // The first list a view of the subtree answers with; 0 when none answers.
  virtual int32_t FindKeyTargets(QVViewList& out);
  virtual void FocusIfAcceptsKeys();
  virtual void OnCreated() {}
  // Told the rectangle of a snapshot about to be taken of the view (a drag image).
  virtual void PrepareSnapshot(const SRect&) {}
  virtual void OnFrameChanged();
  // Never sees a hit test on a view without connected handlers: see HitTest.
  virtual uint32_t OnEventDispatch(QVEvent& event);
  virtual void OnDraw(QVEvent& event);
  virtual void OnMouseEvent(QVEvent& event);
  virtual void OnMouseMove(QVEvent&) {}
  virtual void OnLeftButton(QVEvent&) {}
  virtual void OnRightButton(QVEvent&) {}
  virtual void OnMiddleButton(QVEvent&) {}
  virtual void OnContextMenu(QVEvent&) {}
  virtual void OnMouseWheel(QVEvent&) {}
  virtual void OnCaptureLost(QVEvent&) {}
  virtual void OnDropTargetEvent(QVEvent&) {}
  virtual void OnKeyboardEvent(QVEvent& event);
  virtual void OnKey(QVEvent&) {}
  virtual void OnKeyFocus(QVEvent&) {}
  virtual void OnInputMethodEvent(QVEvent&) {}
  // Pan, zoom and rotate events go to their handlers; gesture begin and end to none.
  virtual int32_t OnGestureEvent(QVEvent& event);
  virtual int32_t OnPanGesture(QVEvent&) { return 0; }
  virtual int32_t OnZoomGesture(QVEvent&) { return 0; }
  virtual int32_t OnRotateGesture(QVEvent&) { return 0; }
  virtual void OnTimerEvent(QVEvent&) {}
  virtual void OnToolTipEvent(QVEvent& event);
  virtual int32_t AcceptsMouse(int32_t mouseClass, int32_t blockingState);
  virtual int32_t AcceptsKey(int32_t keyClass) const;
  virtual int32_t AcceptsGesture(int32_t gestureClass, int32_t blockingState);
  virtual int32_t AcceptsDrop(QVEvent& event);
  virtual void OnAccessKeyChanged(uint16_t) {}
  virtual void ComputeSizeHints();
  virtual void QueryInputMethodInfo();
  virtual void OnShownChanged();
  virtual void OnEnabledChanged();
  virtual void SetValue(uint32_t key, QVAnyValue& value);
  virtual const QVAnyValue& GetValue(uint32_t key);
  virtual void RemoveValue(uint32_t key);
  virtual void AttachWindow(const std::shared_ptr<QVWindow>& window, int32_t mode);

  // Root services: nothing, or 0, in a plain view; the window's root view implements them.
  virtual void InvalidateRootRect(const SRect&) {}
  virtual void UpdateNow() {}
  virtual void RefreshCursor(const Pointer&) {}
  virtual int32_t CaptureMouse(const Pointer&) { return 0; }
  virtual void ReleaseMouse(const Pointer&) {}
  virtual int32_t SetKeyFocus(const Pointer&) { return 0; }
  virtual void ClearKeyFocus(const Pointer&) {}
  virtual void RevalidateInputOwners() {}
  virtual void CancelRootComposition(const Pointer&) {}
  virtual void CompleteRootComposition(const Pointer&) {}
  virtual void ResetRootInputMethod(const Pointer&) {}
  virtual void SetRootInputMethodOpen(const Pointer&, int32_t) {}
  virtual int32_t GetRootInputMethodOpen(const Pointer&) { return 0; }
  virtual void RestoreRootInputMethodMode(const Pointer&) {}
  virtual int32_t StartRootTimer(const Pointer&, uint32_t, const QVTimeSecond&) { return 0; }
  virtual void StopRootTimer(const Pointer&, uint32_t) {}
  virtual int32_t AddToolTipRect(const Pointer&, int32_t, int32_t, const SRect&) { return 0; }
  virtual void RemoveToolTipRect(const Pointer&, int32_t, int32_t) {}
  virtual int32_t GetRootMousePosition(SPoint&) { return 0; }
  virtual int32_t GetRootKeyState(int32_t) { return 0; }
  virtual void SetWindowRegion(const SRect&, const std::vector<SRect>&) {}
  virtual void GetVisibleRect(SRect& out);
  virtual uint32_t CreateNativeChild(int32_t) { return 0; }
  virtual void DestroyNativeChild(uint32_t) {}
  virtual void ShowNativeChild(uint32_t, int32_t) {}
  virtual void EnableNativeChild(uint32_t, int32_t) {}
  virtual void MoveNativeChild(uint32_t, const SRect&) {}

 private:
  // The parent while it lives, without taking a reference (two atomic operations a level):
  // the walks up the tree run for every pointer event a window routes. The tree belongs to
  // the user-interface thread, so a parent found alive stays alive during the walk.
  const QVView* LiveParent() const { return m_parent.expired() ? nullptr : m_parentView; }
  struct SToolTipRegion {
    SRect rect;
    SRect visiblePart;
    std::shared_ptr<QVString> text;
  };
  struct SSizeHints {
    bool valid = false;
    bool hasPreferred = false;
    SSize preferred;
  };
  struct SPendingRegion {
    SRect bounds;
    std::shared_ptr<const std::vector<SRect>> rects;
    bool IsEmpty() const { return bounds.IsEmpty() && (!rects || rects->empty()); }
  };
  struct SInputMethodInfo {
    bool valid = false;
    bool hasCaret = false;
    SPoint caret;
  };

  // The root when it differs from nothing: used by the root services' callers.
  Pointer RootForRequests() const;
  void RouteDraw(QVEvent& event);
  void DrawChild(QVView& child, QVEvent& event, const SRect& update, const SRect& limit, int32_t flags);
  void TrimToolTipRegions();
  void HandRegionToRoot(const Pointer& root);
  // Lists the views a key-target list asks for: the answer to the query when a handler
  // gives one, else the view itself when `self` says so and its children's lists.
  void GatherKeyTargets(const QVNamedIdentifier& query, bool takesSelf, QVViewList& out,
                        void (QVView::*childSlot)(QVViewList&));
  bool AnswerKeyTargetQuery(const QVNamedIdentifier& query, QVViewList& out);
  static Pointer FirstAccepting(const Pointer& view, const std::function<bool(QVView&)>& accepts);
  // The child list to change: a private copy first when a walk still holds the current one.
  ViewList& EditChildren();

  std::weak_ptr<QVView> m_self;
  std::weak_ptr<QVView> m_parent;
  QVView* m_parentView = nullptr;  // what m_parent names, for LiveParent
  // Shared with whoever walks the children while they may change (painting holds it for
  // the whole pass): an edit then copies the list instead of changing the walked one, so
  // a walk costs one reference instead of one per child. Never null.
  std::shared_ptr<ViewList> m_children = std::make_shared<ViewList>();
  int32_t m_id = 0;
  uint32_t m_boardId = 0;
  SRect m_frame{0, 0, 1, 1};
  uint32_t m_autoResize = 0;
  int32_t m_shown = 1;
  int32_t m_enabled = 1;
  uint32_t m_mouseAccept = 3;
  uint32_t m_keyAccept = 0;
  uint32_t m_gestureAccept = 0;
  uint32_t m_dropAccept = 0;
  uint32_t m_forwardCommands = 1;
  uint16_t m_accessKey = 0;
  std::shared_ptr<QVCursor> m_cursor;
  int32_t m_boardKind = 1;
  int32_t m_boardModuleKey = 0;
  std::map<uint32_t, QVTimeSecond> m_timers;
  int32_t m_toolTipRegistered = 0;
  QVString m_toolTipText;
  std::map<int32_t, SToolTipRegion> m_toolTipRegions;
  int32_t m_attached = 0;
  int32_t m_hitTestChildren = 1;
  std::shared_ptr<QVVault> m_valueStore;
  std::shared_ptr<QVEventSender> m_eventSender;
  QVCommandDispatcher m_commandDispatcher;
  QVCommandDispatcher m_queryDispatcher;
  SSizeHints m_sizeHints;
  SPendingRegion m_pendingRegion;
  SInputMethodInfo m_inputMethodInfo;
};

}  // namespace Quivane
