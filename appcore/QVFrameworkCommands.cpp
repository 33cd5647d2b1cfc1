#include "appcore/QVFrameworkCommands.h"

namespace Quivane {

const QVNamedIdentifier OkCommand(kFrameworkOwner, "ok", 1);
const QVNamedIdentifier CancelCommand(kFrameworkOwner, "cancel", 1);
const QVNamedIdentifier YesCommand(kFrameworkOwner, "yes", 1);
const QVNamedIdentifier NoCommand(kFrameworkOwner, "no", 1);
const QVNamedIdentifier UndoCommand(kFrameworkOwner, "undo", 1);
const QVNamedIdentifier RedoCommand(kFrameworkOwner, "redo", 1);
const QVNamedIdentifier CutCommand(kFrameworkOwner, "cut", 1);
const QVNamedIdentifier CopyCommand(kFrameworkOwner, "copy", 1);
const QVNamedIdentifier PasteCommand(kFrameworkOwner, "paste", 1);
const QVNamedIdentifier ClearCommand(kFrameworkOwner, "clear", 1);
const QVNamedIdentifier SelectAllCommand(kFrameworkOwner, "selectall", 1);
const QVNamedIdentifier WindowCloseCommand(kFrameworkOwner, "windowclose", 1);
const QVNamedIdentifier WindowMinimizeCommand(kFrameworkOwner, "windowminimize", 1);
const QVNamedIdentifier WindowMaximizeCommand(kFrameworkOwner, "windowmaximize", 1);
const QVNamedIdentifier IconKindInformation(kFrameworkOwner, "iconkindinformation", 1);
const QVNamedIdentifier IconKindQuestion(kFrameworkOwner, "iconkindquestion", 1);
const QVNamedIdentifier IconKindQuestionSmall(kFrameworkOwner, "iconkindquestionsmall", 1);
const QVNamedIdentifier IconKindWarning(kFrameworkOwner, "iconkindwarning", 1);
const QVNamedIdentifier IconKindError(kFrameworkOwner, "iconkinderror", 1);
const QVNamedIdentifier ColorSliderViewToHSVCommand(kFrameworkOwner, "colorsliderviewtohsv", 1);
const QVNamedIdentifier ColorSliderViewToHLSCommand(kFrameworkOwner, "colorsliderviewtohls", 1);
const QVNamedIdentifier ColorSliderViewShowColorIconCommand(kFrameworkOwner, "colorsliderviewshowcoloricon",
                                                            1);
const QVNamedIdentifier ColorCircleViewToHSVCommand(kFrameworkOwner, "colorcircleviewtohsv", 1);
const QVNamedIdentifier ColorCircleViewToHLSCommand(kFrameworkOwner, "colorcircleviewtohls", 1);
const QVNamedIdentifier ColorGuideSliderHueCommand(kFrameworkOwner, "colorguidesliderhue", 1);
const QVNamedIdentifier ColorGuideSliderSaturationCommand(kFrameworkOwner, "colorguideslidersaturation", 1);
const QVNamedIdentifier ColorGuideSliderValueCommand(kFrameworkOwner, "colorguideslidervalue", 1);
const QVNamedIdentifier ColorGuideSliderLightnessCommand(kFrameworkOwner, "colorguidesliderlightness", 1);
const QVNamedIdentifier ColorGuideSliderRedCommand(kFrameworkOwner, "colorguidesliderred", 1);
const QVNamedIdentifier ColorGuideSliderGreenCommand(kFrameworkOwner, "colorguideslidergreen", 1);
const QVNamedIdentifier ColorGuideSliderBlueCommand(kFrameworkOwner, "colorguidesliderblue", 1);
const QVNamedIdentifier TagCloudTreeViewNewItemCommand(kFrameworkOwner, "tagcloudtreeviewnewitem", 1);
const QVNamedIdentifier TagCloudTreeViewDeleteItemCommand(kFrameworkOwner, "tagcloudtreeviewdeleteitem", 1);
const QVNamedIdentifier TagCloudTreeViewRenameItemCommand(kFrameworkOwner, "tagcloudtreeviewrenameitem", 1);

}  // namespace Quivane
