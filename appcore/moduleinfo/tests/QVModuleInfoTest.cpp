#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "appcore/moduleinfo/QVModuleInfo.h"
#include "appcore/records/tests/FakeResourceLookup.h"
#include "appcore/records/tests/MemoryResourceRecord.h"
#include "foundation/QVFileException.h"
#include "foundation/tests/ExceptionCode.h"
#include "foundation/tests/FileTestFolder.h"

namespace Quivane {
namespace {

using Quivane::Testing::CodeOf;
using QuivaneFileTests::FileTestFolder;

// The program's backslash form of a system path, spelled out here on its own.
QVString Native(const std::filesystem::path& path) {
  std::string text = path.string();
  for (char& c : text) {
    if (c == '/') c = '\\';
  }
  return QVString(text.c_str());
}

class QVModuleInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Set("HOME", folder.System("home"));
    Set("XDG_DATA_HOME", folder.System("home/data"));
    Set("XDG_CONFIG_HOME", folder.System("home/config"));
    Set("XDG_DATA_DIRS", folder.System("shared") += ":/usr/share");
    std::filesystem::create_directories(folder.System("home/config"));
    std::ofstream(folder.System("home/config/user-dirs.dirs")) << "XDG_DOCUMENTS_DIR=\"$HOME/Papers/Mine\"\n";

    const char* texts[] = {"Fennivale", "Quivane", "Fennivale Studio", "Drawing", "2026", "4.2.17", "Help"};
    for (uint32_t i = 0; i < 7; ++i) resource->strings[0x10001 + i] = QVString(texts[i]);
    resource->strings[0x10008] = QVString(".:Quivane:Fennivale");
    resource->strings[0x10009] = QVString("..:Shared:Fennivale");
    resource->strings[0x1000A] = QVString("Text ten");
    resource->strings[0x1000B] = QVString("Text eleven");
    resource->strings[0x1000C] = QVString(".:Quivane:Startup");
    resource->strings[0x10020] = QVString("Quivane:Fennivale");  // lacks its leading "."
    resource->strings[0x10021] = QVString("5.0");
  }
  void TearDown() override {
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS"}) {
      if (saved[name].empty()) {
        unsetenv(name);
      } else {
        setenv(name, saved[name].c_str(), 1);
      }
    }
  }

  void Set(const char* name, const std::filesystem::path& value) {
    const char* old = std::getenv(name);
    saved[name] = old ? old : "";
    setenv(name, value.c_str(), 1);
  }

  static MemoryResourceRecord FullRecord() {
    MemoryResourceRecord record("QVModuleInfo");
    for (int32_t field = 1; field <= 12; ++field) record.SetID(field, 0x10000 + field);
    return record;
  }

  static QVString Get(const QVModuleInfo& info, void (QVModuleInfo::*getter)(QVString&) const) {
    QVString out(u"stale");
    (info.*getter)(out);
    return out;
  }

  FileTestFolder folder;
  std::map<std::string, std::string> saved;
  std::shared_ptr<FakeResourceLookup> resource = std::make_shared<FakeResourceLookup>();
  QVModuleInfo info;
};

TEST_F(QVModuleInfoTest, TextsComeFromTheModulesStrings) {
  MemoryResourceRecord record = FullRecord();
  info.Load(record, resource);
  EXPECT_EQ(QVString("Fennivale"), Get(info, &QVModuleInfo::GetText1));
  EXPECT_EQ(QVString("Quivane"), Get(info, &QVModuleInfo::GetText2));
  EXPECT_EQ(QVString("Fennivale Studio"), Get(info, &QVModuleInfo::GetText3));
  EXPECT_EQ(QVString("Drawing"), Get(info, &QVModuleInfo::GetText4));
  EXPECT_EQ(QVString("2026"), Get(info, &QVModuleInfo::GetText5));
  EXPECT_EQ(QVString("4.2.17"), Get(info, &QVModuleInfo::GetVersion));
  EXPECT_EQ(QVString("Help"), Get(info, &QVModuleInfo::GetText7));
  EXPECT_EQ(QVString("Text ten"), Get(info, &QVModuleInfo::GetText10));
  EXPECT_EQ(QVString("Text eleven"), Get(info, &QVModuleInfo::GetText11));
}

TEST_F(QVModuleInfoTest, FoldersResolveUnderTheSystemPlaces) {
  MemoryResourceRecord record = FullRecord();
  info.Load(record, resource);
  // "." stays in the place, ".." goes up one folder, each ":" is one folder level.
  EXPECT_EQ(Native(folder.System("home/data/Quivane/Fennivale")),
            Get(info, &QVModuleInfo::GetUserDataFolder));
  EXPECT_EQ(Native(folder.System("shared/Quivane/Fennivale")), Get(info, &QVModuleInfo::GetSharedDataFolder));
  EXPECT_EQ(Native(folder.System("home/Papers/Shared/Fennivale")),
            Get(info, &QVModuleInfo::GetDocumentFolder));
  EXPECT_EQ(Native(folder.System("Shared/Fennivale")), Get(info, &QVModuleInfo::GetSharedDocumentFolder));
  EXPECT_EQ(Native(folder.System("home/data/Quivane/Startup")), Get(info, &QVModuleInfo::GetStartupFolder));
}

TEST_F(QVModuleInfoTest, MissingFieldsLeaveValuesAndEmptyTheirOutput) {
  MemoryResourceRecord record("QVModuleInfo");
  record.SetID(1, 0x10001).SetID(6, 0).SetInt32(3, 0x10003);  // id 0, and a field of another type
  info.Load(record, resource);
  EXPECT_EQ(QVString("Fennivale"), Get(info, &QVModuleInfo::GetText1));
  EXPECT_EQ(QVString(), Get(info, &QVModuleInfo::GetVersion));
  EXPECT_EQ(QVString(), Get(info, &QVModuleInfo::GetText3));
  EXPECT_EQ(QVString(), Get(info, &QVModuleInfo::GetUserDataFolder));
}

TEST_F(QVModuleInfoTest, ASecondLoadReplacesOnlyWhatItHoldsAndSparesCopies) {
  MemoryResourceRecord first = FullRecord();
  info.Load(first, resource);
  const QVModuleInfo copy = info;
  MemoryResourceRecord second("QVModuleInfo");
  second.SetID(6, 0x10021);
  info.Load(second, resource);
  EXPECT_EQ(QVString("5.0"), Get(info, &QVModuleInfo::GetVersion));
  EXPECT_EQ(QVString("Fennivale"), Get(info, &QVModuleInfo::GetText1));
  EXPECT_EQ(QVString("4.2.17"), Get(copy, &QVModuleInfo::GetVersion));

  MemoryResourceRecord other("QVMenu");
  other.SetID(1, 0x10004);
  info.Load(other, resource);
  EXPECT_EQ(QVString("Fennivale"), Get(info, &QVModuleInfo::GetText1));
}

TEST_F(QVModuleInfoTest, AFolderThatIsNotRelativeStopsTheLoadKeepingWhatCameBefore) {
  MemoryResourceRecord record = FullRecord();
  record.SetID(8, 0x10020);
  bool isFileException = false;
  EXPECT_EQ(2, CodeOf([&] { info.Load(record, resource); }, &isFileException));
  EXPECT_TRUE(isFileException);
  EXPECT_EQ(QVString("Help"), Get(info, &QVModuleInfo::GetText7));
  EXPECT_EQ(QVString(), Get(info, &QVModuleInfo::GetUserDataFolder));
  EXPECT_EQ(QVString(), Get(info, &QVModuleInfo::GetDocumentFolder));  // field 9 was never reached
}

TEST_F(QVModuleInfoTest, AStringTheResourceLacksIsAnError) {
  MemoryResourceRecord record("QVModuleInfo");
  record.SetID(2, 0x10002).SetID(3, 0x7FFF0001);
  EXPECT_EQ(2, CodeOf([&] { info.Load(record, resource); }));
  EXPECT_EQ(QVString("Quivane"), Get(info, &QVModuleInfo::GetText2));
  EXPECT_EQ(QVString(), Get(info, &QVModuleInfo::GetText3));
}

}  // namespace
}  // namespace Quivane
