#include "document/model/QVCanvasModel.h"

#include "appcore/QVEvent.h"
#include "appcore/QVTimeSecond.h"
#include "appcore/QVTimerEventParameter.h"
#include "document/canvas/QVCanvas.h"
#include "document/canvas/QVLayerManager.h"
#include "document/model/QVCanvasModelEvents.h"
#include "raster/QVVOffscreen.h"

namespace Quivane {

QVCanvasModel::QVCanvasModel(CanvasPointer canvas, const std::shared_ptr<QVGalleryModel>& owner,
                             int32_t limit)
    : m_canvas(std::move(canvas)), m_owner(owner) {
  m_mainCommandStack = std::make_shared<QVDoCommandStack>(limit);
  m_commandStack = m_mainCommandStack;
}

QVCanvasModel::~QVCanvasModel() = default;

QVCanvasModel::Pointer QVCanvasModel::Bind(QVCanvasModel* model) {
  Pointer shared(model);
  QVModel::InitShared(shared);
  return shared;
}

QVCanvasModel::Pointer QVCanvasModel::Create(const CanvasPointer& canvas,
                                             const std::shared_ptr<QVGalleryModel>& owner) {
  return Create(canvas, owner, kDefaultHistoryLimit);
}

QVCanvasModel::Pointer QVCanvasModel::Create(const CanvasPointer& canvas,
                                             const std::shared_ptr<QVGalleryModel>& owner, int32_t limit) {
  return Bind(new QVCanvasModel(canvas, owner, limit));
}

QVCanvasModel::Pointer QVCanvasModel::Create(const CanvasPointer& canvas) {
  return Create(canvas, nullptr, kDefaultHistoryLimit);
}

QVCanvasModel::Pointer QVCanvasModel::AsCanvasModel(const std::shared_ptr<QVModel>& model) {
  return std::dynamic_pointer_cast<QVCanvasModel>(model);
}

QVCanvasModel::LayerPointer QVCanvasModel::GetCurrentLayer() const {
  if (!m_canvas || !m_canvas->GetLayerManager()) return nullptr;
  return m_canvas->GetLayerManager()->GetCurrentLayer();
}

void QVCanvasModel::SetUndoLimit(int32_t limit) {
  if (m_mainCommandStack) m_mainCommandStack->SetLimit(limit);
}

bool QVCanvasModel::IsModified() const { return m_canvas && m_canvas->GetChangeCount() > 0; }

void QVCanvasModel::NotifyModified(const std::shared_ptr<QVElement>& element) {
  if (!element) return;
  const bool before = IsModified();
  element->NotifyModified();
  if (IsModified() != before) SendKind(ModifiedStateChanged.GetID());
}

void QVCanvasModel::SendKind(int32_t kind) {
  QVEvent event(kind);
  SendEvent(event);
}

void QVCanvasModel::SendActivateRequest() { SendKind(ActivateRequest.GetID()); }
void QVCanvasModel::SendCanvasSizeChanged() { SendKind(CanvasSizeChanged.GetID()); }
void QVCanvasModel::SendWholeCanvasChanged() { SendKind(WholeCanvasChanged.GetID()); }
void QVCanvasModel::SendCanvasPropertyChanged() { SendKind(CanvasPropertyChanged.GetID()); }
void QVCanvasModel::SendGridChanged() { SendKind(GridChanged.GetID()); }
void QVCanvasModel::SendCropFrameChanged() { SendKind(CropFrameChanged.GetID()); }
void QVCanvasModel::SendColorPreviewChanged() { SendKind(ColorPreviewChanged.GetID()); }
void QVCanvasModel::SendSelectAreaChanged() { SendKind(SelectAreaChanged.GetID()); }
void QVCanvasModel::SendSelectAreaShowChanged() { SendKind(SelectAreaShowChanged.GetID()); }
void QVCanvasModel::SendRulerChanged() { SendKind(RulerChanged.GetID()); }
void QVCanvasModel::SendSpecialRulerChanged() { SendKind(SpecialRulerChanged.GetID()); }
void QVCanvasModel::SendQuickMaskShown() { SendKind(QuickMaskShown.GetID()); }
void QVCanvasModel::SendQuickMaskHidden() { SendKind(QuickMaskHidden.GetID()); }
void QVCanvasModel::SendFloatingCommitBegin() { SendKind(FloatingCommitBegin.GetID()); }
void QVCanvasModel::SendFloatingCommitEnd() { SendKind(FloatingCommitEnd.GetID()); }

// History.

void QVCanvasModel::DoCommand(const CommandPointer& command) {
  if (command) {
    command->NotifyDone(GetSharedThis());
    PushCommand(command);
  }
  SendKind(HistoryChanged.GetID());
}

void QVCanvasModel::DoCommandDeferred(const CommandPointer& command) {
  DoCommandDeferred(command, m_closeDelay);
}

void QVCanvasModel::DoCommandDeferred(const CommandPointer& command, int32_t delay) {
  if (command) {
    command->NotifyDone(GetSharedThis());
    PushCommand(command);
    m_closeTimer.SetTimer(kCloseTimerId, QVTimeSecond::FromMilliseconds(delay),
                          [this](QVEvent& event) { OnCloseTimer(event); });
    m_closeTimerArmed = 1;
  }
  SendKind(HistoryChanged.GetID());
}

void QVCanvasModel::PushCommand(const CommandPointer& command) {
  StopCloseTimer();
  if (!command) return;
  const std::shared_ptr<QVModel> self = GetSharedThis();
  const CommandPointer top = m_commandStack->Current();
  const bool merge = top && top->CanMergeWith(self, command);
  // The timer is stopped already: closing the previous record is its Finish alone.
  if (!merge && top) top->Finish(self, 0);
  command->Finish(self, command->HasMergeKey() ? 1 : 0);
  if (merge && top->MergeWith(self, command)) return;
  m_commandStack->Push(command);
}

void QVCanvasModel::CloseCommand(CommandPointer command, int32_t keepOpen) {
  if (keepOpen == 0) StopCloseTimer();
  if (!command) command = m_commandStack->Current();
  if (command && command->IsClosed() == 0) command->Finish(GetSharedThis(), keepOpen);
}

void QVCanvasModel::CancelCloseTimer() { StopCloseTimer(); }

void QVCanvasModel::StopCloseTimer() {
  // The flag follows the timer exactly: only DoCommandDeferred starts it.
  if (m_closeTimerArmed == 0) return;
  m_closeTimer.KillTimer(kCloseTimerId);
  m_closeTimerArmed = 0;
}

void QVCanvasModel::OnCloseTimer(QVEvent& event) {
  if (QVTimerEventParameter(event).GetTimerID() != static_cast<uint32_t>(kCloseTimerId)) return;
  SettlePendingChange();
}

bool QVCanvasModel::Step(bool undo) {
  // The stack is held here: a command may end a temporary history while it runs.
  const StackPointer stack = m_commandStack;
  const QVDoCommandStack::SPosition before = stack->GetPosition();
  const CommandPointer command = undo ? stack->StepBack() : stack->StepForward();
  if (!command) return false;
  try {
    if (undo) {
      command->UndoAndNotify(GetSharedThis());
    } else {
      command->RedoAndNotify(GetSharedThis());
    }
  } catch (...) {
    // The command did not run: the cursor must not pass it, or the next step would skip or
    // repeat a change.
    stack->SetPosition(before);
    throw;
  }
  return true;
}

void QVCanvasModel::Undo() { UndoSteps(1); }

void QVCanvasModel::Redo() { RedoSteps(1); }

void QVCanvasModel::UndoSteps(int32_t count) {
  if (!m_commandStack) return;
  // Settling without a pending floating layer is closing the current record.
  if (!HasPendingChange()) CloseCommand(nullptr, 0);
  bool ran = false;
  for (int32_t i = 0; i < count; ++i) ran = Step(true) || ran;
  if (ran) SendKind(HistoryChanged.GetID());
}

void QVCanvasModel::RedoSteps(int32_t count) {
  if (!m_commandStack) return;
  // Settling without a pending floating layer is closing the current record.
  if (!HasPendingChange()) CloseCommand(nullptr, 0);
  bool ran = false;
  for (int32_t i = 0; i < count; ++i) ran = Step(false) || ran;
  if (ran) SendKind(HistoryChanged.GetID());
}

void QVCanvasModel::ClearHistory() {
  if (!m_mainCommandStack || m_mainCommandStack->GetCount() == 0) return;
  m_mainCommandStack->Clear();
  SendKind(HistoryChanged.GetID());
}

bool QVCanvasModel::HasHistory() const { return m_mainCommandStack && m_mainCommandStack->GetCount() > 0; }

void QVCanvasModel::BeginTemporaryHistory(const QVString& baseName) {
  m_temporaryCommandStack = std::make_shared<QVDoCommandStack>(-1);
  if (baseName.GetLength() != 0) m_temporaryCommandStack->SetBaseName(baseName);
  m_commandStack = m_temporaryCommandStack;
  SendKind(CommandStackReplaced.GetID());
}

void QVCanvasModel::EndTemporaryHistory() {
  m_temporaryCommandStack.reset();
  m_commandStack = m_mainCommandStack;
  SendKind(CommandStackReplaced.GetID());
}

}  // namespace Quivane
