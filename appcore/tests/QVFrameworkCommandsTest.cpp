#include <gtest/gtest.h>

#include <set>

#include "appcore/QVFrameworkCommands.h"
#include "foundation/QVIdentifierRegistry.h"
#include "foundation/QVString.h"

namespace Quivane {
namespace {

TEST(QVFrameworkCommandsTest, CommandsAreNamedUnderTheFrameworkOwner) {
  QVIdentifierRegistry::Create();
  struct Case {
    const QVNamedIdentifier* identifier;
    const char* name;
  };
  const Case cases[] = {{&OkCommand, "ok"},
                        {&UndoCommand, "undo"},
                        {&SelectAllCommand, "selectall"},
                        {&WindowMaximizeCommand, "windowmaximize"},
                        {&IconKindQuestionSmall, "iconkindquestionsmall"},
                        {&TagCloudTreeViewRenameItemCommand, "tagcloudtreeviewrenameitem"}};
  for (const Case& c : cases) {
    // Settings store commands as owner and name; both roads must meet at one number.
    EXPECT_EQ(c.identifier->GetID(), QVNamedIdentifier::GetIDOf(QVString(kFrameworkOwner), QVString(c.name)));
    QVString owner;
    QVString name;
    ASSERT_TRUE(QVNamedIdentifier::LookupNames(owner, name, c.identifier->GetID())) << c.name;
    EXPECT_EQ(owner, QVString("E79C2AC5-BC3F-4838-9E87-F49B629F84B5"));
    EXPECT_EQ(name, QVString(c.name));
  }
}

TEST(QVFrameworkCommandsTest, EveryCommandHasItsOwnNumber) {
  QVIdentifierRegistry::Create();
  const QVNamedIdentifier* all[] = {&OkCommand,
                                    &CancelCommand,
                                    &YesCommand,
                                    &NoCommand,
                                    &UndoCommand,
                                    &RedoCommand,
                                    &CutCommand,
                                    &CopyCommand,
                                    &PasteCommand,
                                    &ClearCommand,
                                    &SelectAllCommand,
                                    &WindowCloseCommand,
                                    &WindowMinimizeCommand,
                                    &WindowMaximizeCommand,
                                    &IconKindInformation,
                                    &IconKindQuestion,
                                    &IconKindQuestionSmall,
                                    &IconKindWarning,
                                    &IconKindError,
                                    &ColorSliderViewToHSVCommand,
                                    &ColorSliderViewToHLSCommand,
                                    &ColorSliderViewShowColorIconCommand,
                                    &ColorCircleViewToHSVCommand,
                                    &ColorCircleViewToHLSCommand,
                                    &ColorGuideSliderHueCommand,
                                    &ColorGuideSliderSaturationCommand,
                                    &ColorGuideSliderValueCommand,
                                    &ColorGuideSliderLightnessCommand,
                                    &ColorGuideSliderRedCommand,
                                    &ColorGuideSliderGreenCommand,
                                    &ColorGuideSliderBlueCommand,
                                    &TagCloudTreeViewNewItemCommand,
                                    &TagCloudTreeViewDeleteItemCommand,
                                    &TagCloudTreeViewRenameItemCommand};
  std::set<int32_t> ids;
  for (const QVNamedIdentifier* identifier : all) {
    ids.insert(identifier->GetID());
  }
  EXPECT_EQ(ids.size(), std::size(all));
}

}  // namespace
}  // namespace Quivane
