#pragma once

#include "foundation/QVNamedIdentifier.h"

namespace Quivane {

// Owner text of the framework's own identifiers; it also names the framework's resources.
inline constexpr const char* kFrameworkOwner = "E79C2AC5-BC3F-4838-9E87-F49B629F84B5";

// Buttons of message boxes and dialogs.
extern const QVNamedIdentifier OkCommand;
extern const QVNamedIdentifier CancelCommand;
extern const QVNamedIdentifier YesCommand;
extern const QVNamedIdentifier NoCommand;
// Editing.
extern const QVNamedIdentifier UndoCommand;
extern const QVNamedIdentifier RedoCommand;
extern const QVNamedIdentifier CutCommand;
extern const QVNamedIdentifier CopyCommand;
extern const QVNamedIdentifier PasteCommand;
extern const QVNamedIdentifier ClearCommand;
extern const QVNamedIdentifier SelectAllCommand;
// Window frame buttons.
extern const QVNamedIdentifier WindowCloseCommand;
extern const QVNamedIdentifier WindowMinimizeCommand;
extern const QVNamedIdentifier WindowMaximizeCommand;
// Standard icon images.
extern const QVNamedIdentifier IconKindInformation;
extern const QVNamedIdentifier IconKindQuestion;
extern const QVNamedIdentifier IconKindQuestionSmall;
extern const QVNamedIdentifier IconKindWarning;
extern const QVNamedIdentifier IconKindError;
// Colour slider, circle and guide slider views.
extern const QVNamedIdentifier ColorSliderViewToHSVCommand;
extern const QVNamedIdentifier ColorSliderViewToHLSCommand;
extern const QVNamedIdentifier ColorSliderViewShowColorIconCommand;
extern const QVNamedIdentifier ColorCircleViewToHSVCommand;
extern const QVNamedIdentifier ColorCircleViewToHLSCommand;
extern const QVNamedIdentifier ColorGuideSliderHueCommand;
extern const QVNamedIdentifier ColorGuideSliderSaturationCommand;
extern const QVNamedIdentifier ColorGuideSliderValueCommand;
extern const QVNamedIdentifier ColorGuideSliderLightnessCommand;
extern const QVNamedIdentifier ColorGuideSliderRedCommand;
extern const QVNamedIdentifier ColorGuideSliderGreenCommand;
extern const QVNamedIdentifier ColorGuideSliderBlueCommand;
// Tag tree view.
extern const QVNamedIdentifier TagCloudTreeViewNewItemCommand;
extern const QVNamedIdentifier TagCloudTreeViewDeleteItemCommand;
extern const QVNamedIdentifier TagCloudTreeViewRenameItemCommand;

}  // namespace Quivane
