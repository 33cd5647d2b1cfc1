#include "appcore/SPoint.h"
#include "document/QVVectorManager.h"
#include "document/canvas/QVCanvas.h"
#include "document/layer/QVLayer.h"
#include "document/model/QVCanvasModel.h"
#include "document/model/QVFloatingLayer.h"
#include "document/model/QVFloatingLayerDoCommand.h"
#include "foundation/QVAllocException.h"
#include "raster/QVVOffscreen.h"

namespace Quivane {

namespace {

// The parameter under which a vector layer keeps its vector objects.
constexpr int32_t kParamVectors = 20;

SPoint Negated(const SPoint& point) { return SPoint{-point.x, -point.y}; }

}  // namespace

std::shared_ptr<QVFloatingLayer> QVCanvasModel::GetActiveFloatingLayer() const {
  if (!m_canvas) return nullptr;
  auto floating = std::dynamic_pointer_cast<QVFloatingLayer>(m_canvas->GetFloatingLayer());
  return floating && floating->IsActive() != 0 ? floating : nullptr;
}

bool QVCanvasModel::HasPendingChange() const { return GetActiveFloatingLayer() != nullptr; }

bool QVCanvasModel::HasFloatingPixels() const {
  const auto floating = GetActiveFloatingLayer();
  return floating && floating->HasPixels();
}

void QVCanvasModel::CommitFloating() {
  if (!HasPendingChange()) {
    const CommandPointer top = m_commandStack ? m_commandStack->Current() : nullptr;
    if (top && top->IsClosed() == 0 && top->ShouldCloseOnCommit()) SettlePendingChange();
    return;
  }
  const std::shared_ptr<QVFloatingLayer> floating = GetActiveFloatingLayer();
  const auto record = std::make_shared<QVFloatingLayerDoCommand>(floating, m_canvas->GetSelectArea());
  SendFloatingCommitBegin();
  try {
    floating->Commit(SRect{}, nullptr);
  } catch (const QVAllocException&) {
    // Whoever reacted to the begin must see the end, also when nothing was committed.
    SendFloatingCommitEnd();
    throw;
  }
  SendFloatingCommitEnd();
  DoCommand(record);
  CloseCommand(nullptr, 0);
  TakeSnapshot();
}

void QVCanvasModel::SettlePendingChange() {
  if (!HasPendingChange() || m_temporaryCommandStack) {
    CloseCommand(nullptr, 0);
  } else {
    CommitFloating();
  }
}

void QVCanvasModel::TakeSnapshot() {
  const LayerPointer current = GetCurrentLayer();
  if (!current) return;
  m_snapshotValid = 1;
  m_snapshotPixels.reset();
  m_snapshotVectors.reset();
  std::shared_ptr<QVVOffscreen> source;
  SPoint origin;
  if (current->IsSelectFlag2() != 0) {
    source = current->GetMaskOffscreen();
    origin = current->GetMaskOrigin();
  } else if (current->IsSelectFlag4() == 0) {
    if (current->TestLayerType(0x1) != 0) {
      source = current->GetRenderOffscreen();
      origin = current->GetRenderOrigin();
    } else if (const auto* vectors = current->FindParameter<std::shared_ptr<QVVectorManager>>(kParamVectors);
               vectors != nullptr && *vectors) {
      const QVVectorManager& block = **vectors;
      m_snapshotVectors =
          std::make_shared<QVVectorManager>(block.GetLayer(), block.GetBrushStyleManager(), block.GetKind());
      m_snapshotVectors->CopyFrom(block, true);
      m_snapshotOrigin = Negated(current->GetOffset());
    }
  }
  if (!source) return;
  // Blocks are shared until one side writes, so the copy costs only its block table.
  m_snapshotPixels = QVVOffscreen::CloneWithContents(source);
  m_snapshotOrigin = Negated(origin);
}

std::shared_ptr<QVVOffscreen> QVCanvasModel::GetLayerSnapshot(const LayerPointer& layer, const SRect& rect,
                                                              int32_t mask, int32_t force) const {
  if (!layer) return nullptr;
  std::shared_ptr<QVVOffscreen> source;
  const bool maskEdited = layer->IsSelectFlag2() != 0;
  if (layer == GetCurrentLayer() && maskEdited == (mask != 0) && force == 0) {
    source = m_snapshotPixels;
  } else {
    source = mask != 0 ? layer->GetMaskOffscreen() : layer->GetRenderOffscreen();
  }
  if (!source || rect.IsEmpty()) return nullptr;
  return QVVOffscreen::CloneWithContents(source);
}

void QVCanvasModel::RefreshSnapshot(const LayerPointer& layer) {
  if (!layer || layer != GetCurrentLayer() || !m_snapshotPixels) return;
  std::shared_ptr<QVVOffscreen> source;
  if (layer->IsSelectFlag2() != 0) {
    source = layer->GetMaskOffscreen();
  } else if (layer->IsUnselected() != 0 && layer->TestLayerType(0x1) != 0) {
    source = layer->GetRenderOffscreen();
  }
  if (source) m_snapshotPixels->CopyFrom(*source);
}

void QVCanvasModel::ResetEditState() {
  ClearHistory();
  m_snapshotValid = 0;
  m_snapshotPixels.reset();
  m_snapshotVectors.reset();
}

}  // namespace Quivane
