#include "appcore/QVEvent.h"
#include "document/canvas/QVCanvas.h"
#include "document/canvas/QVLayerManager.h"
#include "document/layer/QVLayer.h"
#include "document/model/QVCanvasModel.h"
#include "document/model/QVCanvasModelEvents.h"
#include "document/model/QVCanvasModelLayerEventParameter.h"
#include "document/render/QVLayerRender.h"

namespace Quivane {

// One layer flag a setter changes: how to read and write it, whether it needs a parent, what
// re-composes afterwards and the event that announces it.
struct SLayerFlag {
  enum class Recompose { None, Parent, OwnThenParent };

  uint32_t (*get)(const QVLayer& layer);
  void (*set)(QVLayer& layer, int32_t on);
  bool needsParent;
  Recompose recompose;
  const QVNamedIdentifier& kind;
};

namespace {

using Recompose = SLayerFlag::Recompose;

// The parameter block that holds a layer's rulers.
constexpr int32_t kParamRuler = 600;

const SLayerFlag kVisible{[](const QVLayer& l) { return l.IsVisible(); },
                          [](QVLayer& l, int32_t on) { l.SetVisible(on); }, true, Recompose::Parent,
                          LayerVisibilityChanged};
const SLayerFlag kMaskVisible{[](const QVLayer& l) { return l.IsVisibleFlag2(); },
                              [](QVLayer& l, int32_t on) { l.SetMaskShown(on); }, true, Recompose::Parent,
                              LayerMaskDisplayChanged};
const SLayerFlag kMaskAreaShown{[](const QVLayer& l) { return l.IsMaskingFlag2(); },
                                [](QVLayer& l, int32_t on) { l.SetMaskingFlag2(on); }, true,
                                Recompose::Parent, LayerMaskAreaShownChanged};
const SLayerFlag kRulerVisible{[](const QVLayer& l) { return l.IsVisibleFlag4(); },
                               [](QVLayer& l, int32_t on) { l.SetVisibleFlag4(on); }, true, Recompose::None,
                               RulerDisplayChanged};
const SLayerFlag kMaskLinked{[](const QVLayer& l) { return l.IsSelectFlag100(); },
                             [](QVLayer& l, int32_t on) { l.SetSelectFlag100(on); }, false, Recompose::None,
                             LayerLinkChanged};
const SLayerFlag kRulerLinked{[](const QVLayer& l) { return l.IsSelectFlag200(); },
                              [](QVLayer& l, int32_t on) { l.SetSelectFlag200(on); }, false, Recompose::None,
                              LayerLinkChanged};
const SLayerFlag kClipped{[](const QVLayer& l) { return l.IsClipping(); },
                          [](QVLayer& l, int32_t on) { l.SetClipping(on); }, true, Recompose::OwnThenParent,
                          LayerClipChanged};
const SLayerFlag kLocked{[](const QVLayer& l) { return l.GetLockFlags() & 0x1u; },
                         [](QVLayer& l, int32_t on) { l.SetLocked(on); }, false, Recompose::None,
                         LayerLockChanged};
const SLayerFlag kLockBit4{[](const QVLayer& l) { return l.IsLockFlag10(); },
                           [](QVLayer& l, int32_t on) { l.SetLockFlag10(on); }, false, Recompose::None,
                           LayerLockBit4Changed};
const SLayerFlag kLockBit5{[](const QVLayer& l) { return l.IsLockFlag20(); },
                           [](QVLayer& l, int32_t on) { l.SetLockFlag20(on); }, false, Recompose::None,
                           LayerLockBit5Changed};
const SLayerFlag kLockBit6{[](const QVLayer& l) { return l.IsLockFlag40(); },
                           [](QVLayer& l, int32_t on) { l.SetLockFlag40(on); }, false, Recompose::None,
                           LayerLockBit6Changed};

}  // namespace

// Layer events.

void QVCanvasModel::SendLayerEvent(int32_t kind, const LayerPointer& layer, const SRect* rect,
                                   int32_t detail) {
  QVCanvasModelLayerEventParameter parameter(kind, GetSharedThis(), 0);
  if (rect != nullptr) {
    parameter.SetLayerAndRect(layer, *rect);
  } else {
    parameter.SetLayer(layer);
  }
  parameter.SetDetail(detail);
  QVEvent event;
  parameter.WriteToEvent(event);
  SendEvent(event);
}

void QVCanvasModel::SendLayerEvent(int32_t kind, const LayerPointer& layer) {
  SendLayerEvent(kind, layer, nullptr, 0);
}

void QVCanvasModel::InvalidateRect(const LayerPointer& layer, const SRect& rect) {
  if (!rect.IsEmpty()) SendLayerEvent(LayerAreaInvalidated.GetID(), layer, &rect, 0);
}

void QVCanvasModel::SendDisplayRefresh() { SendLayerEvent(DisplayRefreshRequested.GetID(), nullptr); }

void QVCanvasModel::InvalidateCanvasRect(const SRect& rect) {
  if (!m_canvas || !m_canvas->GetLayerManager() || !m_canvas->GetLayerManager()->GetRootFolder()) return;
  InvalidateRect(m_canvas->GetLayerManager()->GetRootFolder(), rect);
  SendDisplayRefresh();
}

void QVCanvasModel::SendLayerContentChanged(const LayerPointer& layer) {
  SendLayerEvent(LayerContentChanged.GetID(), layer);
}

void QVCanvasModel::SendLayerStructureChanged() {
  if (!m_canvas || !m_canvas->GetLayerManager()) return;
  FitLayerManager();
  SendLayerEvent(LayerStructureChanged.GetID(), m_canvas->GetLayerManager()->GetRootFolder());
}

void QVCanvasModel::SendLayerListRefresh() {
  if (!m_canvas || !m_canvas->GetLayerManager()) return;
  SendLayerEvent(LayerListRefreshRequested.GetID(), m_canvas->GetLayerManager()->GetRootFolder());
}

void QVCanvasModel::SendLayerConverted(const LayerPointer& layer) {
  SendLayerEvent(LayerConverted.GetID(), layer);
}
void QVCanvasModel::SendObjectStateChanged() { SendLayerEvent(ObjectStateChanged.GetID(), nullptr); }
void QVCanvasModel::SendBalloonChanged() { SendLayerEvent(BalloonChanged.GetID(), nullptr); }

void QVCanvasModel::SendVectorLayerChanged(const LayerPointer& layer, int32_t detail, int32_t interim,
                                           const SRect& rect) {
  const int32_t kind = interim != 0 ? VectorLayerChanging.GetID() : VectorLayerChanged.GetID();
  SendLayerEvent(kind, layer, rect.IsEmpty() ? nullptr : &rect, detail);
}

void QVCanvasModel::SendRulerLayerChanged(const LayerPointer& layer, int32_t detail, int32_t interim) {
  const int32_t kind = interim != 0 ? RulerLayerChanging.GetID() : RulerLayerChanged.GetID();
  SendLayerEvent(kind, layer, nullptr, detail);
}

void QVCanvasModel::SendThreeDLayerChanged(const LayerPointer& layer, int32_t detail) {
  SendLayerEvent(ThreeDLayerChanged.GetID(), layer, nullptr, detail);
}

void QVCanvasModel::SendTextLayerChanged(const LayerPointer& layer, int32_t detail, const SRect& rect) {
  if (!rect.IsEmpty()) SendLayerEvent(TextLayerChanged.GetID(), layer, &rect, detail);
}

void QVCanvasModel::SendTransformLayerChanged(const LayerPointer& layer) {
  SendLayerEvent(TransformLayerChanged.GetID(), layer);
}
void QVCanvasModel::SendGradationFillChanged(const LayerPointer& layer) {
  SendLayerEvent(GradationFillChanged.GetID(), layer);
}
void QVCanvasModel::SendGradationFillColorChanged(const LayerPointer& layer) {
  SendLayerEvent(GradationFillColorChanged.GetID(), layer);
}
void QVCanvasModel::SendMonochromeFillChanged(const LayerPointer& layer) {
  SendLayerEvent(MonochromeFillChanged.GetID(), layer);
}
void QVCanvasModel::SendLayerImageChanged(const LayerPointer& layer) {
  SendLayerEvent(LayerImageChanged.GetID(), layer);
}

// Flag setters.

// Folders re-compose by marking: the blocks of their caches that the change meets go stale
// up to the root, and the renderer composes exactly those when they are next shown.
bool QVCanvasModel::RecomposeParent(const LayerPointer& layer) {
  const LayerPointer parent = layer ? layer->GetParent() : nullptr;
  if (!parent) return false;
  parent->PropagateChildChange(parent->GetRenderBounds(), layer.get(), 1);
  return true;
}

bool QVCanvasModel::ApplyLayerFlag(const SLayerFlag& flag, const LayerPointer& layer, int32_t on) {
  if (!layer || (flag.needsParent && !layer->GetParent())) return false;
  const bool wanted = on != 0;
  if ((flag.get(*layer) != 0) == wanted) return false;
  flag.set(*layer, on);
  // A layer may refuse the change (locks): then nothing changed and nothing is reported.
  if ((flag.get(*layer) != 0) != wanted) return false;
  NotifyModified(layer);
  // The layer's own cache first, its parent's (which goes on up) after.
  if (flag.recompose == Recompose::OwnThenParent && QVLayerRender::HasOwnComposition(*layer) != 0)
    layer->PropagateChildChange(layer->GetRenderBounds(), nullptr, 0);
  if (flag.recompose != Recompose::None) RecomposeParent(layer);
  return true;
}

void QVCanvasModel::SetLayerFlag(const SLayerFlag& flag, const LayerPointer& layer, int32_t on) {
  if (!ApplyLayerFlag(flag, layer, on)) return;
  if (flag.recompose == Recompose::OwnThenParent) FitLayerManager();
  SendLayerEvent(flag.kind.GetID(), layer);
}

bool QVCanvasModel::ApplyLayerVisible(const LayerPointer& l, int32_t on) {
  return ApplyLayerFlag(kVisible, l, on);
}
void QVCanvasModel::SetLayerVisible(const LayerPointer& l, int32_t on) { SetLayerFlag(kVisible, l, on); }
bool QVCanvasModel::ApplyLayerMaskVisible(const LayerPointer& l, int32_t on) {
  return ApplyLayerFlag(kMaskVisible, l, on);
}
void QVCanvasModel::SetLayerMaskVisible(const LayerPointer& l, int32_t on) {
  SetLayerFlag(kMaskVisible, l, on);
}
bool QVCanvasModel::ApplyLayerMaskAreaShown(const LayerPointer& l, int32_t on) {
  return ApplyLayerFlag(kMaskAreaShown, l, on);
}
void QVCanvasModel::SetLayerMaskAreaShown(const LayerPointer& l, int32_t on) {
  SetLayerFlag(kMaskAreaShown, l, on);
}
bool QVCanvasModel::ApplyLayerRulerVisible(const LayerPointer& l, int32_t on) {
  return ApplyLayerFlag(kRulerVisible, l, on);
}
void QVCanvasModel::SetLayerRulerVisible(const LayerPointer& l, int32_t on) {
  SetLayerFlag(kRulerVisible, l, on);
}
bool QVCanvasModel::ApplyLayerMaskLinked(const LayerPointer& l, int32_t on) {
  return ApplyLayerFlag(kMaskLinked, l, on);
}
void QVCanvasModel::SetLayerMaskLinked(const LayerPointer& l, int32_t on) {
  SetLayerFlag(kMaskLinked, l, on);
}
bool QVCanvasModel::ApplyLayerRulerLinked(const LayerPointer& l, int32_t on) {
  return ApplyLayerFlag(kRulerLinked, l, on);
}
void QVCanvasModel::SetLayerRulerLinked(const LayerPointer& l, int32_t on) {
  SetLayerFlag(kRulerLinked, l, on);
}
bool QVCanvasModel::ApplyLayerClipped(const LayerPointer& l, int32_t on) {
  return ApplyLayerFlag(kClipped, l, on);
}
void QVCanvasModel::SetLayerClipped(const LayerPointer& l, int32_t on) { SetLayerFlag(kClipped, l, on); }
bool QVCanvasModel::ApplyLayerLocked(const LayerPointer& l, int32_t on) {
  return ApplyLayerFlag(kLocked, l, on);
}
void QVCanvasModel::SetLayerLocked(const LayerPointer& l, int32_t on) { SetLayerFlag(kLocked, l, on); }
bool QVCanvasModel::ApplyLayerLockBit4(const LayerPointer& l, int32_t on) {
  return ApplyLayerFlag(kLockBit4, l, on);
}
void QVCanvasModel::SetLayerLockBit4(const LayerPointer& l, int32_t on) { SetLayerFlag(kLockBit4, l, on); }
bool QVCanvasModel::ApplyLayerLockBit5(const LayerPointer& l, int32_t on) {
  return ApplyLayerFlag(kLockBit5, l, on);
}
void QVCanvasModel::SetLayerLockBit5(const LayerPointer& l, int32_t on) { SetLayerFlag(kLockBit5, l, on); }
bool QVCanvasModel::ApplyLayerLockBit6(const LayerPointer& l, int32_t on) {
  return ApplyLayerFlag(kLockBit6, l, on);
}
void QVCanvasModel::SetLayerLockBit6(const LayerPointer& l, int32_t on) { SetLayerFlag(kLockBit6, l, on); }

void QVCanvasModel::SetLayersVisible(const std::vector<SLayerState>& entries) {
  for (const SLayerState& entry : entries) SetLayerVisible(entry.layer, entry.state);
}

// Current layer, edit target, selection and collapse.

void QVCanvasModel::SettleAndSnapshot() {
  SettlePendingChange();
  TakeSnapshot();
}

bool QVCanvasModel::ApplyPreferredTarget(const LayerPointer& layer) {
  const uint32_t before = layer->GetSelectFlags() & 0x6u;
  const int32_t preferred = layer->GetPreferredEditTarget();
  if (preferred == 2 && layer->GetMaskOffscreen()) {
    layer->SelectMaskTarget();
  } else if (preferred == 3 && layer->HasParameter(kParamRuler)) {
    layer->SelectRulerTarget();
  } else {
    layer->SelectPixelTarget();
  }
  return (layer->GetSelectFlags() & 0x6u) != before;
}

QVCanvasModel::LayerPointer QVCanvasModel::ChangeCurrentLayer(const LayerPointer& layer, int32_t exclusive,
                                                              int32_t keepTarget, int32_t& changed,
                                                              int32_t& selectionChanged) {
  changed = 0;
  selectionChanged = 0;
  if (!m_canvas || !layer || !m_canvas->GetLayerManager()) return nullptr;
  QVLayerManager& manager = *m_canvas->GetLayerManager();
  if (manager.GetCurrentLayer() != layer || m_snapshotValid == 0) {
    changed = 1;
    LayerPointer previous = manager.GetCurrentLayer();
    manager.SetCurrentLayer(layer, exclusive, selectionChanged);
    if (keepTarget == 0) ApplyPreferredTarget(layer);
    SettleAndSnapshot();
    return previous;
  }
  if (exclusive != 0) {
    manager.SetCurrentLayer(layer, exclusive, selectionChanged);
    if (keepTarget == 0 && ApplyPreferredTarget(layer)) {
      changed = 1;
      SettleAndSnapshot();
    }
  }
  return nullptr;
}

void QVCanvasModel::SetCurrentLayer(const LayerPointer& layer, int32_t exclusive, int32_t keepTarget) {
  int32_t changed = 0;
  int32_t selectionChanged = 0;
  const LayerPointer previous = ChangeCurrentLayer(layer, exclusive, keepTarget, changed, selectionChanged);
  if (changed != 0) {
    if (RefreshMaskAreaDisplay(previous, layer)) SendLayerEvent(LayerMaskDisplayChanged.GetID(), layer);
    SendLayerEvent(CurrentLayerChanged.GetID(), layer);
  } else if (selectionChanged != 0) {
    SendLayerEvent(LayerSelectionChanged.GetID(), layer);
  }
}

void QVCanvasModel::SetCurrentLayerSilently(const LayerPointer& layer, int32_t exclusive,
                                            int32_t keepTarget) {
  int32_t changed = 0;
  int32_t selectionChanged = 0;
  ChangeCurrentLayer(layer, exclusive, keepTarget, changed, selectionChanged);
}

bool QVCanvasModel::RefreshMaskAreaDisplay(const LayerPointer& previous, const LayerPointer& layer) {
  bool recomposed = false;
  for (const LayerPointer& start : {previous, layer}) {
    // The root is not visited: it has no parent to re-compose it.
    for (LayerPointer walk = start; walk && walk->GetParent(); walk = walk->GetParent()) {
      if (walk->IsVisibleFlag2() != 0 && walk->IsMaskingFlag2() != 0)
        recomposed = RecomposeParent(walk) || recomposed;
    }
  }
  return recomposed;
}

void QVCanvasModel::ChangeEditTarget(const LayerPointer& layer, int32_t target, int32_t& changed,
                                     int32_t& maskShown, int32_t& rulerShown) {
  changed = 0;
  maskShown = 0;
  rulerShown = 0;
  if (!layer || !layer->GetParent()) return;
  if (target == 0 && layer->IsUnselected() == 0) {
    layer->SelectPixelTarget();
    changed = 1;
  } else if (target == 1) {
    if (layer->IsSelectFlag2() == 0) {
      layer->SelectMaskTarget();
      changed = 1;
    }
    if (layer->IsVisibleFlag2() == 0) {
      layer->SetMaskShown(1);
      maskShown = 1;
    }
  } else if (target == 2) {
    if (layer->IsSelectFlag4() == 0) {
      layer->SelectRulerTarget();
      changed = 1;
    }
    if (layer->IsVisibleFlag4() == 0) {
      layer->SetVisibleFlag4(1);
      rulerShown = 1;
    }
  }
  if (changed != 0) {
    if (layer == GetCurrentLayer()) {
      SettleAndSnapshot();
    } else {
      int32_t moved = 0;
      int32_t selectionChanged = 0;
      ChangeCurrentLayer(layer, 1, 1, moved, selectionChanged);
    }
  }
  if (maskShown != 0) RecomposeParent(layer);
}

bool QVCanvasModel::ApplyLayerSelected(const LayerPointer& layer, int32_t on) {
  if (!layer || !layer->GetParent()) return false;
  const bool selected = layer->IsSelectedFlag() != 0;
  if (!selected && on == 0) return false;
  if (!(selected && on != 0))
    layer->SetSelectedFlag(on);
  else if (layer->IsUnselected() != 0)
    return false;
  if (layer->IsUnselected() == 0) {
    layer->SelectPixelTarget();
    if (layer == GetCurrentLayer()) SettleAndSnapshot();
  }
  return true;
}

void QVCanvasModel::SetLayerSelected(const LayerPointer& layer, int32_t on) {
  if (ApplyLayerSelected(layer, on)) SendLayerEvent(LayerSelectionChanged.GetID(), layer);
}

void QVCanvasModel::SetLayersSelected(const std::vector<SLayerState>& entries) {
  for (const SLayerState& entry : entries) SetLayerSelected(entry.layer, entry.state);
  if (!m_canvas || !m_canvas->GetLayerManager()) return;
  const LayerPointer current = GetCurrentLayer();
  if (current && m_canvas->GetLayerManager()->CountSelectedLayers(0) > 1 && current->IsUnselected() == 0) {
    SetLayerSelected(current, 1);
  }
}

QVCanvasModel::LayerPointer QVCanvasModel::ApplyFolderCollapsed(const SLayerState& entry, int32_t& changed,
                                                                int32_t& currentMoved) {
  changed = 0;
  currentMoved = 0;
  const LayerPointer& folder = entry.layer;
  if (!folder || !folder->GetParent()) return nullptr;
  const bool wanted = entry.state != 0;
  if ((folder->IsFolderClosed() != 0) == wanted) return nullptr;
  folder->SetFolderClosed(entry.state);
  if ((folder->IsFolderClosed() != 0) != wanted) return nullptr;
  changed = 1;
  NotifyModified(folder);
  const LayerPointer current = GetCurrentLayer();
  if (!wanted || !current || folder->ContainsLayer(current.get()) == 0) return nullptr;
  currentMoved = 1;
  int32_t moved = 0;
  int32_t selectionChanged = 0;
  return ChangeCurrentLayer(folder, 1, 1, moved, selectionChanged);
}

void QVCanvasModel::SetFolderCollapsed(const SLayerState& entry) {
  int32_t changed = 0;
  int32_t currentMoved = 0;
  const LayerPointer previous = ApplyFolderCollapsed(entry, changed, currentMoved);
  if (currentMoved != 0 && RefreshMaskAreaDisplay(previous, entry.layer)) {
    SendLayerEvent(LayerMaskDisplayChanged.GetID(), entry.layer);
  }
  if (changed == 0) return;
  SendLayerEvent(currentMoved != 0 ? CurrentLayerChanged.GetID() : FolderCollapseChanged.GetID(),
                 entry.layer);
}

}  // namespace Quivane
