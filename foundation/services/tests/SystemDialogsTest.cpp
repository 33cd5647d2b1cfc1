#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/services/SystemDialogs.h"
#include "platform/headless/QVScriptedDialogHost.h"

using namespace Quivane;
using Log = std::vector<std::string>;

namespace {

class SystemDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override { QVSystemDialogHost::Install(&host); }
  void TearDown() override { QVSystemDialogHost::Install(nullptr); }

  static SFileDialogAnswer FileAnswer(std::u16string buffer, int32_t offset, int32_t filter) {
    SFileDialogAnswer a;
    a.chosen = true;
    a.buffer = std::move(buffer);
    a.fileNameOffset = offset;
    a.filterIndex = filter;
    return a;
  }

  QVScriptedDialogHost host;
};

std::vector<QVString> Values(const QVStringVector& paths) {
  std::vector<QVString> values;
  for (const auto& p : paths) values.push_back(*p);
  return values;
}

}  // namespace

TEST_F(SystemDialogsTest, OpenGivesOnePathOrTheFolderJoinedWithEachName) {
  host.QueueFileAnswer(FileAnswer(u"\\home\\u\\a.png", 8, 2));
  host.QueueFileAnswer(FileAnswer(std::u16string(u"\\home\\u\0a.png\0b.png\0\0", 21), 8, 1));
  host.QueueFileAnswer(FileAnswer(u"\\home\\u\\c.png", 8, 1));
  QVStringVector paths;
  int32_t index = -1;
  ASSERT_EQ(RunOpenFileDialog(paths, index, "\\home", "", "PNG|*.png|All|*.*", 1, false, "Open"), 1);
  EXPECT_EQ(Values(paths), (std::vector<QVString>{"\\home\\u\\a.png"}));
  EXPECT_EQ(index, 2);  // counted from 1
  EXPECT_EQ(host.GetLastFileRequest().flags, 0xAA1804u);
  EXPECT_EQ(host.GetLastFileRequest().bufferUnits, 1048576);
  ASSERT_EQ(RunOpenFileDialogMulti(paths, index, "\\home", "", "", 1, "Open"), 1);
  EXPECT_EQ(Values(paths), (std::vector<QVString>{"\\home\\u\\a.png", "\\home\\u\\b.png"}));
  EXPECT_EQ(host.GetLastFileRequest().flags, 0xAA1A04u);
  EXPECT_TRUE(host.GetLastFileRequest().filters.empty());
  // One file chosen in a multi-select dialog is exactly that path.
  ASSERT_EQ(RunOpenFileDialogMulti(paths, index, "\\home", "", "", 1, "Open"), 1);
  EXPECT_EQ(Values(paths), (std::vector<QVString>{"\\home\\u\\c.png"}));
  EXPECT_EQ(host.GetLog(), (Log{"record keys", "open", "release keys", "record keys", "open", "release keys",
                                "record keys", "open", "release keys"}));
}

TEST_F(SystemDialogsTest, CancelsAndBadFiltersEmptyTheOutputs) {
  QVString path("old");
  int32_t index = 5;
  EXPECT_EQ(RunOpenFileDialogSingle(path, index, "", "", "", 1, ""), 0);  // nothing queued: cancel
  EXPECT_EQ(path.GetLength(), 0);
  EXPECT_EQ(index, 0);
  QVStringVector paths;
  paths.push_back(std::make_shared<QVString>("stale"));
  index = 5;
  host.QueueFileAnswer(FileAnswer(u"\\x.png", 1, 1));
  EXPECT_EQ(RunOpenFileDialogMulti(paths, index, "", "", "PNG|*.png|All", 1, ""), 0);
  EXPECT_TRUE(paths.empty());
  EXPECT_EQ(index, 0);
  EXPECT_EQ(host.GetLog(), (Log{"record keys", "open", "release keys"}));  // the bad filter showed nothing
}

TEST_F(SystemDialogsTest, SaveCountsFiltersFromZeroAndTakesTheShownPatternsExtension) {
  host.QueueFileAnswer(FileAnswer(u"\\home\\u\\b.jpg", 8, 2));
  QVString path;
  int32_t index = -1;
  ASSERT_EQ(RunSaveFileDialog(path, index, "\\home", "b", "PNG|*.png|JPEG|*.jpg;*.jpeg", 2, "Save"), 1);
  EXPECT_EQ(path, QVString("\\home\\u\\b.jpg"));
  EXPECT_EQ(index, 1);
  const SFileDialogRequest& r = host.GetLastFileRequest();
  EXPECT_TRUE(r.save);
  EXPECT_EQ(r.filters, std::u16string(u"PNG\0*.png\0JPEG\0*.jpg;*.jpeg\0\0", 29));
  EXPECT_EQ(r.defaultExtension, QVString("jpg"));
  EXPECT_EQ(r.flags, 0xA88802u);
  EXPECT_EQ(r.bufferUnits, 65536);
  EXPECT_EQ(RunSaveFileDialog(path, index, "\\home", "b", "", 1, "Save"), 0);
  EXPECT_EQ(RunSaveFileDialog(path, index, "\\home", "b", "PNG", 1, "Save"), 0);
}

TEST_F(SystemDialogsTest, LongInitialNamesGrowTheBufferAndOverlongAnswersFail) {
  const QVString longName(std::u16string(70000, u'n'));
  host.QueueFileAnswer(FileAnswer(std::u16string(69999, u'p'), 1, 1));
  QVString path;
  int32_t index = 0;
  EXPECT_EQ(RunSaveFileDialog(path, index, "", longName, "All|*.*", 1, ""), 1);
  EXPECT_EQ(host.GetLastFileRequest().bufferUnits, 70001);
  host.QueueFileAnswer(FileAnswer(std::u16string(65536, u'p'), 1, 1));
  EXPECT_EQ(RunSaveFileDialog(path, index, "", "x", "All|*.*", 1, ""), 0);
}

TEST_F(SystemDialogsTest, FolderPathsOf260UnitsOrMoreAreRefusedWithABeep) {
  SFolderDialogAnswer fits{true, QVString(std::u16string(259, u'f'))};
  SFolderDialogAnswer tooLong{true, QVString(std::u16string(260, u'g'))};
  host.QueueFolderAnswer(fits);
  host.QueueFolderAnswer(tooLong);
  QVString path;
  EXPECT_EQ(RunFolderDialog(path, "\\start", true, "Pick"), 1);
  EXPECT_EQ(path.GetLength(), 259);
  EXPECT_EQ(host.GetLastFolderRequest().initialFolder, QVString("\\start"));
  EXPECT_TRUE(host.GetLastFolderRequest().newStyle);
  EXPECT_EQ(RunFolderDialog(path, "", false, "Pick"), 0);
  EXPECT_EQ(path.GetLength(), 260);
  EXPECT_EQ(host.GetLog(),
            (Log{"record keys", "folder", "release keys", "record keys", "folder", "release keys", "beep"}));
}

TEST_F(SystemDialogsTest, ColourDialogTakesAndReturnsSixteenCustomColours) {
  SColorDialogAnswer answer;
  answer.chosen = true;
  answer.color = 0x00332211;
  for (uint32_t i = 0; i < 16; ++i) answer.customColors[i] = i * 0x010101;
  host.QueueColorAnswer(answer);
  QVRGBColor chosen;
  std::vector<QVRGBColor> custom;
  const std::vector<QVRGBColor> in = {QVRGBColor::From8(1, 2, 3), QVRGBColor::From8(0xAA, 0xBB, 0xCC)};
  ASSERT_EQ(RunColorDialog(chosen, QVRGBColor::From8(0x10, 0x20, 0x30), custom, in), 1);
  EXPECT_EQ(host.GetLastColorRequest().color, 0x00302010u);
  EXPECT_EQ(host.GetLastColorRequest().customColors[1], 0x00CCBBAAu);
  EXPECT_EQ(host.GetLastColorRequest().customColors[2], 0u);
  EXPECT_EQ(host.GetLastColorRequest().flags, 0x113u);
  EXPECT_EQ(chosen.GetRed8(), 0x11);
  EXPECT_EQ(chosen.GetBlue8(), 0x33);
  ASSERT_EQ(custom.size(), 16u);
  EXPECT_EQ(custom[15].GetGreen8(), 15);
  EXPECT_EQ(RunColorDialog(chosen, chosen, custom, in), 0);  // cancelled
}

TEST(SystemDialogs, WithoutAHostEveryDialogIsCancelled) {
  QVSystemDialogHost::Install(nullptr);
  QVString path;
  EXPECT_EQ(RunFolderDialog(path, "", false, ""), 0);
  QVRGBColor color;
  std::vector<QVRGBColor> custom;
  EXPECT_EQ(RunColorDialog(color, color, custom, {}), 0);
}
