#include "document/model/QVCanvasModelEvents.h"

#include <algorithm>
#include <array>

namespace Quivane {

const QVNamedIdentifier ActivateRequest(nullptr, nullptr, 0);
const QVNamedIdentifier CanvasSizeChanged(nullptr, nullptr, 0);
const QVNamedIdentifier WholeCanvasChanged(nullptr, nullptr, 0);
const QVNamedIdentifier CanvasPropertyChanged(nullptr, nullptr, 0);
const QVNamedIdentifier GridChanged(nullptr, nullptr, 0);
const QVNamedIdentifier CropFrameChanged(nullptr, nullptr, 0);
const QVNamedIdentifier ColorPreviewChanged(nullptr, nullptr, 0);
const QVNamedIdentifier SelectAreaChanged(nullptr, nullptr, 0);
const QVNamedIdentifier SelectAreaShowChanged(nullptr, nullptr, 0);
const QVNamedIdentifier RulerChanged(nullptr, nullptr, 0);
const QVNamedIdentifier SpecialRulerChanged(nullptr, nullptr, 0);
const QVNamedIdentifier QuickMaskShown(nullptr, nullptr, 0);
const QVNamedIdentifier QuickMaskHidden(nullptr, nullptr, 0);
const QVNamedIdentifier FloatingCommitBegin(nullptr, nullptr, 0);
const QVNamedIdentifier FloatingCommitEnd(nullptr, nullptr, 0);
const QVNamedIdentifier ModifiedStateChanged(nullptr, nullptr, 0);
const QVNamedIdentifier DocumentSaved(nullptr, nullptr, 0);
const QVNamedIdentifier HistoryChanged(nullptr, nullptr, 0);
const QVNamedIdentifier CommandStackReplaced(nullptr, nullptr, 0);
const QVNamedIdentifier LayerAreaInvalidated(nullptr, nullptr, 0);
const QVNamedIdentifier DisplayRefreshRequested(nullptr, nullptr, 0);
const QVNamedIdentifier LayerContentChanged(nullptr, nullptr, 0);
const QVNamedIdentifier LayerStructureChanged(nullptr, nullptr, 0);
const QVNamedIdentifier LayerListRefreshRequested(nullptr, nullptr, 0);
const QVNamedIdentifier LayerVisibilityChanged(nullptr, nullptr, 0);
const QVNamedIdentifier LayerSelectionChanged(nullptr, nullptr, 0);
const QVNamedIdentifier FolderCollapseChanged(nullptr, nullptr, 0);
const QVNamedIdentifier LayerConverted(nullptr, nullptr, 0);
const QVNamedIdentifier CurrentLayerChanged(nullptr, nullptr, 0);
const QVNamedIdentifier LayerMaskDisplayChanged(nullptr, nullptr, 0);
const QVNamedIdentifier LayerMaskAreaShownChanged(nullptr, nullptr, 0);
const QVNamedIdentifier RulerDisplayChanged(nullptr, nullptr, 0);
const QVNamedIdentifier LayerLinkChanged(nullptr, nullptr, 0);
const QVNamedIdentifier LayerMaskChanged(nullptr, nullptr, 0);
const QVNamedIdentifier LayerLockChanged(nullptr, nullptr, 0);
const QVNamedIdentifier LayerLockBit4Changed(nullptr, nullptr, 0);
const QVNamedIdentifier LayerLockBit5Changed(nullptr, nullptr, 0);
const QVNamedIdentifier LayerLockBit6Changed(nullptr, nullptr, 0);
const QVNamedIdentifier LayerClipChanged(nullptr, nullptr, 0);
const QVNamedIdentifier ObjectStateChanged(nullptr, nullptr, 0);
const QVNamedIdentifier VectorLayerChanged(nullptr, nullptr, 0);
const QVNamedIdentifier VectorLayerChanging(nullptr, nullptr, 0);
const QVNamedIdentifier RulerLayerChanged(nullptr, nullptr, 0);
const QVNamedIdentifier RulerLayerChanging(nullptr, nullptr, 0);
const QVNamedIdentifier ThreeDLayerChanged(nullptr, nullptr, 0);
const QVNamedIdentifier BalloonChanged(nullptr, nullptr, 0);
const QVNamedIdentifier TextLayerChanged(nullptr, nullptr, 0);
const QVNamedIdentifier TransformLayerChanged(nullptr, nullptr, 0);
const QVNamedIdentifier GradationFillChanged(nullptr, nullptr, 0);
const QVNamedIdentifier GradationFillColorChanged(nullptr, nullptr, 0);
const QVNamedIdentifier MonochromeFillChanged(nullptr, nullptr, 0);
const QVNamedIdentifier LayerImageChanged(nullptr, nullptr, 0);

const QVNamedIdentifier PathKey(nullptr, nullptr, 0);
const QVNamedIdentifier RequestModeKey(nullptr, nullptr, 0);
const QVNamedIdentifier RequestFlagKey(nullptr, nullptr, 0);
const QVNamedIdentifier ResultKey(nullptr, nullptr, 0);
const QVNamedIdentifier NameKey(nullptr, nullptr, 0);
const QVNamedIdentifier PageIndexKey(nullptr, nullptr, 0);
const QVNamedIdentifier StateKey(nullptr, nullptr, 0);

namespace {

const std::array<const QVNamedIdentifier*, 52> kKinds = {
    &ActivateRequest,
    &CanvasSizeChanged,
    &WholeCanvasChanged,
    &CanvasPropertyChanged,
    &GridChanged,
    &CropFrameChanged,
    &ColorPreviewChanged,
    &SelectAreaChanged,
    &SelectAreaShowChanged,
    &RulerChanged,
    &SpecialRulerChanged,
    &QuickMaskShown,
    &QuickMaskHidden,
    &FloatingCommitBegin,
    &FloatingCommitEnd,
    &ModifiedStateChanged,
    &DocumentSaved,
    &HistoryChanged,
    &CommandStackReplaced,
    &LayerAreaInvalidated,
    &DisplayRefreshRequested,
    &LayerContentChanged,
    &LayerStructureChanged,
    &LayerListRefreshRequested,
    &LayerVisibilityChanged,
    &LayerSelectionChanged,
    &FolderCollapseChanged,
    &LayerConverted,
    &CurrentLayerChanged,
    &LayerMaskDisplayChanged,
    &LayerMaskAreaShownChanged,
    &RulerDisplayChanged,
    &LayerLinkChanged,
    &LayerMaskChanged,
    &LayerLockChanged,
    &LayerLockBit4Changed,
    &LayerLockBit5Changed,
    &LayerLockBit6Changed,
    &LayerClipChanged,
    &ObjectStateChanged,
    &VectorLayerChanged,
    &VectorLayerChanging,
    &RulerLayerChanged,
    &RulerLayerChanging,
    &ThreeDLayerChanged,
    &BalloonChanged,
    &TextLayerChanged,
    &TransformLayerChanged,
    &GradationFillChanged,
    &GradationFillColorChanged,
    &MonochromeFillChanged,
    &LayerImageChanged,
};

}  // namespace

bool IsCanvasModelEvent(int32_t kind) {
  return kind != 0 && std::any_of(kKinds.begin(), kKinds.end(),
                                  [kind](const QVNamedIdentifier* known) { return *known == kind; });
}

}  // namespace Quivane
