#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "appcore/QVModel.h"
#include "appcore/QVTimer.h"
#include "appcore/SPoint.h"
#include "appcore/SRect.h"
#include "document/model/QVDoCommandStack.h"
#include "document/model/QVGalleryModel.h"

namespace Quivane {

class QVCanvas;
class QVElement;
class QVEvent;
class QVFloatingLayer;
class QVLayer;
class QVSelectArea;
class QVVOffscreen;
class QVVectorManager;
// One layer flag that the canvas model's flag setters change.
struct SLayerFlag;

// The model of one open canvas. Every change to the canvas passes through it: the caller
// changes the document through it, builds the undo record and hands it to DoCommand. It keeps
// the canvas's undo history, takes a copy of the current layer before it is edited, commits
// the floating layer, changes layer state and announces every change as an event.
// User-interface thread only; events are delivered before the sending operation returns.
class QVCanvasModel : public QVModel {
 public:
  using Pointer = std::shared_ptr<QVCanvasModel>;
  using CanvasPointer = std::shared_ptr<QVCanvas>;
  using LayerPointer = std::shared_ptr<QVLayer>;
  using CommandPointer = QVDoCommand::Pointer;
  using StackPointer = QVDoCommandStack::Pointer;

  static constexpr int32_t kDefaultHistoryLimit = 10;
  static constexpr int32_t kDefaultCloseDelay = 200;
  // The timer id of the close timer.
  static constexpr int32_t kCloseTimerId = 1;

  static Pointer Create(const CanvasPointer& canvas, const std::shared_ptr<QVGalleryModel>& owner);
  static Pointer Create(const CanvasPointer& canvas, const std::shared_ptr<QVGalleryModel>& owner,
                        int32_t limit);
  static Pointer Create(const CanvasPointer& canvas);
  // The canvas model behind a model pointer; empty for another kind of model.
  static Pointer AsCanvasModel(const std::shared_ptr<QVModel>& model);
  ~QVCanvasModel() override;

  // Access and settings.
  const CanvasPointer& GetCanvas() const { return m_canvas; }
  std::shared_ptr<QVGalleryModel> GetOwner() const { return m_owner.lock(); }
  // Empty without a canvas or layer manager.
  LayerPointer GetCurrentLayer() const;
  const StackPointer& GetCommandStack() const { return m_commandStack; }
  void SetUndoLimit(int32_t limit);
  void SetCloseDelay(int32_t milliseconds) { m_closeDelay = milliseconds; }
  int32_t GetCloseTimerArmed() const { return m_closeTimerArmed; }
  bool IsModified() const;
  // Passes the element's modified notification on and sends ModifiedStateChanged when the
  // canvas's modified state changed with it.
  void NotifyModified(const std::shared_ptr<QVElement>& element);

  // History. A record is handed over after its change was made: it is notified (kind 0),
  // merged into the open record before it or pushed, and HistoryChanged is sent.
  void DoCommand(const CommandPointer& command);
  // As DoCommand, then the close timer keeps a mergeable record open for the delay.
  void DoCommandDeferred(const CommandPointer& command);
  void DoCommandDeferred(const CommandPointer& command, int32_t delay);
  void PushCommand(const CommandPointer& command);
  // Finishes the command (the current one when empty); keepOpen 0 also stops the timer.
  void CloseCommand(CommandPointer command, int32_t keepOpen);
  void CancelCloseTimer();
  void Undo();
  void Redo();
  void UndoSteps(int32_t count);
  void RedoSteps(int32_t count);
  void ClearHistory();
  bool HasHistory() const;
  bool CanUndo() const { return CanUndo(m_commandStack); }
  bool CanRedo() const { return CanRedo(m_commandStack); }
  static bool CanUndo(const StackPointer& stack) { return stack && stack->CanUndo(); }
  static bool CanRedo(const StackPointer& stack) { return stack && stack->CanRedo(); }
  // While a temporary history is active every record goes to a separate unlimited stack,
  // thrown away at its end; the main history keeps its place.
  void BeginTemporaryHistory(const QVString& baseName);
  void EndTemporaryHistory();

  // Owner services: each does nothing and answers false without an owner.
  // The path of the stored document behind the canvas.
  bool GetDocumentPath(QVString& path) const;
  bool CheckDocument() const;
  // The owner's outcome goes to outcome as 2 or 3, anything else as 1.
  bool SaveDocument(const QVGalleryModel::SSaveArguments& arguments, int32_t& outcome);
  bool UpdateDocumentFile() const;
  // The value is 1.0 unless the owner read one.
  bool ReadDocumentValue(double& value) const;
  // Sends DocumentSaved with the document's path, then ModifiedStateChanged when the canvas
  // is no longer modified.
  void NotifySaved();

  // The values of the owner's request events. A getter clears its out value and answers
  // false when the event lacks the key.
  static bool GetPathParameter(const QVEvent& event, QVString& path);
  static bool GetRequestModeParameter(const QVEvent& event, uint32_t& mode);
  static void SetRequestModeParameter(QVEvent& event, uint32_t mode);
  static bool GetRequestFlagParameter(const QVEvent& event, uint32_t& flag);
  static void SetResultParameter(QVEvent& event, int32_t result);
  static bool GetNameParameter(const QVEvent& event, QVString& name);
  static bool GetPageIndexParameter(const QVEvent& event, uint32_t& index);
  static void SetPageIndexParameter(QVEvent& event, uint32_t index);
  static void SetStateParameter(QVEvent& event, uint32_t state);

  // Pending change and snapshot.
  bool HasPendingChange() const;
  bool HasFloatingPixels() const;
  void CommitFloating();
  void SettlePendingChange();
  void TakeSnapshot();
  std::shared_ptr<QVVOffscreen> GetLayerSnapshot(const LayerPointer& layer, const SRect& rect, int32_t mask,
                                                 int32_t force) const;
  void RefreshSnapshot(const LayerPointer& layer);
  void ResetEditState();
  const std::shared_ptr<QVVOffscreen>& GetSnapshotPixels() const { return m_snapshotPixels; }
  const std::shared_ptr<QVVectorManager>& GetSnapshotVectors() const { return m_snapshotVectors; }
  // The canvas position of the copied offscreen's origin, negated.
  SPoint GetSnapshotOrigin() const { return m_snapshotOrigin; }
  int32_t GetSnapshotValid() const { return m_snapshotValid; }

  // Layer events. Each carries the model, the layer (may be empty) and the area: the given
  // rectangle, else the layer's render bounds. A kind that is no canvas-model kind goes out
  // as kind 0.
  void SendLayerEvent(int32_t kind, const LayerPointer& layer);
  void InvalidateRect(const LayerPointer& layer, const SRect& rect);
  void SendDisplayRefresh();
  void InvalidateCanvasRect(const SRect& rect);
  void SendLayerContentChanged(const LayerPointer& layer);
  void SendLayerStructureChanged();
  void SendLayerListRefresh();
  void SendLayerConverted(const LayerPointer& layer);
  void SendObjectStateChanged();
  void SendBalloonChanged();
  void SendVectorLayerChanged(const LayerPointer& layer, int32_t detail, int32_t interim, const SRect& rect);
  void SendRulerLayerChanged(const LayerPointer& layer, int32_t detail, int32_t interim);
  void SendThreeDLayerChanged(const LayerPointer& layer, int32_t detail);
  void SendTextLayerChanged(const LayerPointer& layer, int32_t detail, const SRect& rect);
  void SendTransformLayerChanged(const LayerPointer& layer);
  void SendGradationFillChanged(const LayerPointer& layer);
  void SendGradationFillColorChanged(const LayerPointer& layer);
  void SendMonochromeFillChanged(const LayerPointer& layer);
  void SendLayerImageChanged(const LayerPointer& layer);

  // Flag setters: the Apply form reports whether the flag changed, the Set form also sends
  // the layer's event when it did. Nothing changes for an empty layer, for a layer without
  // parent where the flag needs one, or when the flag already has the state.
  bool ApplyLayerVisible(const LayerPointer& layer, int32_t on);
  void SetLayerVisible(const LayerPointer& layer, int32_t on);
  bool ApplyLayerMaskVisible(const LayerPointer& layer, int32_t on);
  void SetLayerMaskVisible(const LayerPointer& layer, int32_t on);
  bool ApplyLayerMaskAreaShown(const LayerPointer& layer, int32_t on);
  void SetLayerMaskAreaShown(const LayerPointer& layer, int32_t on);
  bool ApplyLayerRulerVisible(const LayerPointer& layer, int32_t on);
  void SetLayerRulerVisible(const LayerPointer& layer, int32_t on);
  bool ApplyLayerMaskLinked(const LayerPointer& layer, int32_t on);
  void SetLayerMaskLinked(const LayerPointer& layer, int32_t on);
  bool ApplyLayerRulerLinked(const LayerPointer& layer, int32_t on);
  void SetLayerRulerLinked(const LayerPointer& layer, int32_t on);
  bool ApplyLayerClipped(const LayerPointer& layer, int32_t on);
  void SetLayerClipped(const LayerPointer& layer, int32_t on);
  // The lock setters ask the layer, which may refuse: only a bit that really changed counts.
  bool ApplyLayerLocked(const LayerPointer& layer, int32_t on);
  void SetLayerLocked(const LayerPointer& layer, int32_t on);
  bool ApplyLayerLockBit4(const LayerPointer& layer, int32_t on);
  void SetLayerLockBit4(const LayerPointer& layer, int32_t on);
  bool ApplyLayerLockBit5(const LayerPointer& layer, int32_t on);
  void SetLayerLockBit5(const LayerPointer& layer, int32_t on);
  bool ApplyLayerLockBit6(const LayerPointer& layer, int32_t on);
  void SetLayerLockBit6(const LayerPointer& layer, int32_t on);
  struct SLayerState {
    LayerPointer layer;
    int32_t state = 0;
  };
  void SetLayersVisible(const std::vector<SLayerState>& entries);

  // Current layer. A change is real when the layer differs or no snapshot was taken since
  // the last reset; it settles pending work and takes a new snapshot. Returns the previous
  // current layer when it changed.
  LayerPointer ChangeCurrentLayer(const LayerPointer& layer, int32_t exclusive, int32_t keepTarget,
                                  int32_t& changed, int32_t& selectionChanged);
  void SetCurrentLayer(const LayerPointer& layer, int32_t exclusive, int32_t keepTarget);
  void SetCurrentLayerSilently(const LayerPointer& layer, int32_t exclusive, int32_t keepTarget);
  // Re-composes every layer with a visible, shown mask area on the paths from both layers up
  // to (not including) the root; true when anything was re-composed.
  bool RefreshMaskAreaDisplay(const LayerPointer& previous, const LayerPointer& layer);
  // Target 0 the layer, 1 its mask, 2 its ruler. maskShown and rulerShown tell whether the
  // mask or ruler display had to be switched on.
  void ChangeEditTarget(const LayerPointer& layer, int32_t target, int32_t& changed, int32_t& maskShown,
                        int32_t& rulerShown);
  bool ApplyLayerSelected(const LayerPointer& layer, int32_t on);
  void SetLayerSelected(const LayerPointer& layer, int32_t on);
  void SetLayersSelected(const std::vector<SLayerState>& entries);
  // Collapsing the folder that holds the current layer makes the folder current and
  // returns the previous current layer.
  LayerPointer ApplyFolderCollapsed(const SLayerState& entry, int32_t& changed, int32_t& currentMoved);
  void SetFolderCollapsed(const SLayerState& entry);

  // Canvas area and selection.
  void FitLayerManager();
  double GetResolution() const;
  std::shared_ptr<QVSelectArea> GetSelection() const;
  // Leaves the rectangle as it is when nothing is selected; returns 0.
  int32_t GetSelectionBounds(SRect& out) const;
  // The canvas becomes the rectangle (canvas pixels) in the unit; with a moved origin every
  // layer and the selection follow.
  void SetCanvasArea(double left, double top, double right, double bottom, int32_t unit);

  // Notifications without a layer.
  void SendActivateRequest();
  void SendCanvasSizeChanged();
  void SendWholeCanvasChanged();
  void SendCanvasPropertyChanged();
  void SendGridChanged();
  void SendCropFrameChanged();
  void SendColorPreviewChanged();
  void SendSelectAreaChanged();
  void SendSelectAreaShowChanged();
  void SendRulerChanged();
  void SendSpecialRulerChanged();
  void SendQuickMaskShown();
  void SendQuickMaskHidden();
  void SendFloatingCommitBegin();
  void SendFloatingCommitEnd();

 protected:
  QVCanvasModel(CanvasPointer canvas, const std::shared_ptr<QVGalleryModel>& owner, int32_t limit);

 private:
  static Pointer Bind(QVCanvasModel* model);
  std::shared_ptr<QVFloatingLayer> GetActiveFloatingLayer() const;
  // Sends an event of the kind alone.
  void SendKind(int32_t kind);
  void SendLayerEvent(int32_t kind, const LayerPointer& layer, const SRect* rect, int32_t detail);
  bool ApplyLayerFlag(const SLayerFlag& flag, const LayerPointer& layer, int32_t on);
  void SetLayerFlag(const SLayerFlag& flag, const LayerPointer& layer, int32_t on);
  // The layer's folder blends its whole area again with the layer as the changed child.
  bool RecomposeParent(const LayerPointer& layer);
  // Brings the edit target to the layer's preferred one; true when a bit changed.
  static bool ApplyPreferredTarget(const LayerPointer& layer);
  void SettleAndSnapshot();
  void StopCloseTimer();
  void OnCloseTimer(QVEvent& event);
  // One undo or redo step; the stack's position is put back when the command throws.
  bool Step(bool undo);

  CanvasPointer m_canvas;
  std::weak_ptr<QVGalleryModel> m_owner;
  std::shared_ptr<QVVOffscreen> m_snapshotPixels;
  std::shared_ptr<QVVectorManager> m_snapshotVectors;
  SPoint m_snapshotOrigin;
  int32_t m_snapshotValid = 0;
  StackPointer m_commandStack;
  StackPointer m_mainCommandStack;
  StackPointer m_temporaryCommandStack;
  QVTimer m_closeTimer;
  int32_t m_closeDelay = kDefaultCloseDelay;
  int32_t m_closeTimerArmed = 0;
};

// Calls a canvas-model operation through a model pointer, as undo records hold their model;
// false, calling nothing, when the model is no canvas model.
template <class Member, class... Arguments>
bool CallCanvasModel(const std::shared_ptr<QVModel>& model, Member member, Arguments&&... arguments) {
  const QVCanvasModel::Pointer canvasModel = QVCanvasModel::AsCanvasModel(model);
  if (!canvasModel) return false;
  ((*canvasModel).*member)(std::forward<Arguments>(arguments)...);
  return true;
}

}  // namespace Quivane
