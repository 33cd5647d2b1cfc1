#pragma once

#include <cstdint>

#include "foundation/QVNamedIdentifier.h"

namespace Quivane {

// The event kinds a canvas model sends: one registry, so that readers can tell a canvas-model
// event from any other by its kind alone (IsCanvasModelEvent).

// Without a layer.
extern const QVNamedIdentifier ActivateRequest;
extern const QVNamedIdentifier CanvasSizeChanged;
extern const QVNamedIdentifier WholeCanvasChanged;
extern const QVNamedIdentifier CanvasPropertyChanged;
extern const QVNamedIdentifier GridChanged;
extern const QVNamedIdentifier CropFrameChanged;
extern const QVNamedIdentifier ColorPreviewChanged;
extern const QVNamedIdentifier SelectAreaChanged;
extern const QVNamedIdentifier SelectAreaShowChanged;
extern const QVNamedIdentifier RulerChanged;
extern const QVNamedIdentifier SpecialRulerChanged;
extern const QVNamedIdentifier QuickMaskShown;
extern const QVNamedIdentifier QuickMaskHidden;
extern const QVNamedIdentifier FloatingCommitBegin;
extern const QVNamedIdentifier FloatingCommitEnd;
extern const QVNamedIdentifier ModifiedStateChanged;
extern const QVNamedIdentifier DocumentSaved;
extern const QVNamedIdentifier HistoryChanged;
extern const QVNamedIdentifier CommandStackReplaced;

// About one layer (or the root folder).
extern const QVNamedIdentifier LayerAreaInvalidated;
extern const QVNamedIdentifier DisplayRefreshRequested;
extern const QVNamedIdentifier LayerContentChanged;
extern const QVNamedIdentifier LayerStructureChanged;
extern const QVNamedIdentifier LayerListRefreshRequested;
extern const QVNamedIdentifier LayerVisibilityChanged;
extern const QVNamedIdentifier LayerSelectionChanged;
extern const QVNamedIdentifier FolderCollapseChanged;
extern const QVNamedIdentifier LayerConverted;
extern const QVNamedIdentifier CurrentLayerChanged;
extern const QVNamedIdentifier LayerMaskDisplayChanged;
extern const QVNamedIdentifier LayerMaskAreaShownChanged;
extern const QVNamedIdentifier RulerDisplayChanged;
extern const QVNamedIdentifier LayerLinkChanged;
extern const QVNamedIdentifier LayerMaskChanged;
extern const QVNamedIdentifier LayerLockChanged;
extern const QVNamedIdentifier LayerLockBit4Changed;
extern const QVNamedIdentifier LayerLockBit5Changed;
extern const QVNamedIdentifier LayerLockBit6Changed;
extern const QVNamedIdentifier LayerClipChanged;
extern const QVNamedIdentifier ObjectStateChanged;
extern const QVNamedIdentifier VectorLayerChanged;
extern const QVNamedIdentifier VectorLayerChanging;
extern const QVNamedIdentifier RulerLayerChanged;
extern const QVNamedIdentifier RulerLayerChanging;
extern const QVNamedIdentifier ThreeDLayerChanged;
extern const QVNamedIdentifier BalloonChanged;
extern const QVNamedIdentifier TextLayerChanged;
extern const QVNamedIdentifier TransformLayerChanged;
extern const QVNamedIdentifier GradationFillChanged;
extern const QVNamedIdentifier GradationFillColorChanged;
extern const QVNamedIdentifier MonochromeFillChanged;
extern const QVNamedIdentifier LayerImageChanged;

// Keys of the owner's request events and of DocumentSaved: the document's path (text), the
// request mode and flag, the handler's result (signed: 1 or 3), a name (text), a page index
// and a state (unsigned 32-bit).
extern const QVNamedIdentifier PathKey;
extern const QVNamedIdentifier RequestModeKey;
extern const QVNamedIdentifier RequestFlagKey;
extern const QVNamedIdentifier ResultKey;
extern const QVNamedIdentifier NameKey;
extern const QVNamedIdentifier PageIndexKey;
extern const QVNamedIdentifier StateKey;

// True for exactly the kinds above.
bool IsCanvasModelEvent(int32_t kind);

}  // namespace Quivane
