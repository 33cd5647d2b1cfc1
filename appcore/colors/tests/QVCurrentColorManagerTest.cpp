#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "appcore/QVApplicationFolderRegistry.h"
#include "appcore/QVEvent.h"
#include "appcore/colors/QVCurrentColorManager.h"
#include "color/QVColorManagement.h"
#include "color/QVColorManagementInfoset.h"
#include "color/tests/ColorTestSupport.h"
#include "db/tests/DBTestFolder.h"
#include "foundation/QVException.h"
#include "foundation/services/ColorProfiles.h"

using namespace Quivane;
using Quivane::Testing::RunSQLiteShell;

namespace {

constexpr int32_t kFolder = 4711;
using M = QVCurrentColorManager;

QVColorSaver RGBSaver(uint8_t r, uint8_t g, uint8_t b) {
  QVColorSaver saver;
  saver.SetRGB(QVRGBColor::From8(r, g, b));
  return saver;
}

class QVCurrentColorManagerTest : public ColorTestFixture {
 protected:
  void SetUp() override {
    ColorTestFixture::SetUp();
    settingsFolder = profiles.systemFolder + "/CurrentColor";
    std::filesystem::create_directories(settingsFolder);
    RegisterApplicationFolder(kFolder, IccTestProfiles::ProgramPath(settingsFolder));
    M::CreateInstance();
    for (const QVNamedIdentifier* id : {&CurrentColorChanged, &SlotColorsChanged, &CurrentSlotChanged,
                                        &ColorManagementChanged, &ColorPickFinished}) {
      const int32_t eventId = id->GetID();
      connections.push_back(M::ConnectEvent(
          [this, eventId](QVEvent&) -> uint32_t {
            ++events[eventId];
            return 1;
          },
          eventId));
    }
  }
  void TearDown() override {
    for (auto& connection : connections) connection.disconnect();
    M::DestroyInstance();
    ColorTestFixture::TearDown();
  }

  int Count(const QVNamedIdentifier& id) { return events[id.GetID()]; }
  int Total() {
    int total = 0;
    for (const auto& [id, count] : events) total += count;
    return total;
  }
  std::string File() const { return settingsFolder + "/default.pcc"; }
  std::string Query(const std::string& sql) const { return RunSQLiteShell(File(), sql); }
  std::shared_ptr<QVColorManagement> Management() {
    auto cm = std::make_shared<QVColorManagement>();
    cm->SetSourceProfile(profiles.srgb);
    cm->SetDestinationProfile(profiles.cmyk);
    return cm;
  }

  std::string settingsFolder;
  std::map<int32_t, int> events;
  std::vector<QVConnection> connections;
};

}  // namespace

TEST(QVCurrentColorManager, WithoutTheInstanceOperationsThrowAndSaveDoesNothing) {
  M::Save();
  try {
    M::GetCurrentColor();
    FAIL() << "no exception";
  } catch (const QVException& e) {
    EXPECT_EQ(e.GetCode(), 1);
  }
}

TEST_F(QVCurrentColorManagerTest, StartsBlackOverWhiteAtFullOpacity) {
  EXPECT_EQ(M::GetCurrentSlot(), 0);
  EXPECT_TRUE(M::GetCurrentColor().IsEqual(QVRGBColor::From8(0, 0, 0)));
  EXPECT_EQ(M::GetCurrentOpacity().Get8(), 255);
  EXPECT_TRUE(M::GetCurrentColorSaver(1).GetRGB().IsEqual(QVRGBColor::From8(255, 255, 255)));
  EXPECT_EQ(M::GetSlotOpacity(1).Get8(), 255);
  for (int32_t slot : {2, -1}) {
    EXPECT_TRUE(M::GetCurrentColorSaver(slot).GetRGB().IsEqual(QVRGBColor::From8(255, 255, 255)));
    EXPECT_EQ(M::GetSlotOpacity(slot).GetRaw(), 0u);
  }
}

TEST_F(QVCurrentColorManagerTest, TheSameColourRaisesNothingUnlessTransparent) {
  M::SetCurrentColor(QVRGBColor::From8(0, 0, 0));
  M::SetCurrentColorSaver(RGBSaver(0, 0, 0));
  EXPECT_EQ(Total(), 0);
  M::SetCurrentColor(QVRGBColor::From8(10, 20, 30));
  EXPECT_EQ(Count(CurrentColorChanged), 1);

  M::SetTransparent();
  M::SetTransparent();
  EXPECT_EQ(Count(CurrentColorChanged), 2);
  EXPECT_TRUE(M::IsTransparent());
  EXPECT_TRUE(M::GetCurrentColor().IsEqual(QVRGBColor::From8(255, 255, 255)));
  EXPECT_EQ(M::GetCurrentOpacity().GetRaw(), 0u);
  EXPECT_EQ(M::GetSavedSlot(), 0);

  M::SetCurrentColor(QVRGBColor::From8(10, 20, 30));
  EXPECT_FALSE(M::IsTransparent());
  EXPECT_EQ(M::GetCurrentSlot(), 0);
  EXPECT_EQ(Count(CurrentColorChanged), 3);
}

TEST_F(QVCurrentColorManagerTest, SwitchingToAnEqualSlotRaisesSlotChangedOnly) {
  M::SetSlotColor(QVRGBColor::From8(0, 0, 0), 1);
  EXPECT_EQ(Count(SlotColorsChanged), 1);
  M::SetSlotColor(QVRGBColor::From8(0, 0, 0), 1);
  EXPECT_EQ(Count(SlotColorsChanged), 2);
  M::SetSlotColor(QVRGBColor::From8(1, 1, 1), 2);
  EXPECT_EQ(Count(SlotColorsChanged), 2);

  M::SetCurrentSlot(1, RGBSaver(0, 0, 0));
  EXPECT_EQ(M::GetCurrentSlot(), 1);
  EXPECT_EQ(Count(CurrentSlotChanged), 1);
  EXPECT_EQ(Count(CurrentColorChanged), 0);
  M::SetCurrentSlot(0, RGBSaver(5, 5, 5));
  EXPECT_EQ(Count(CurrentColorChanged), 1);
  M::SetCurrentSlot(7, RGBSaver(9, 9, 9));
  EXPECT_EQ(M::GetCurrentSlot(), 0);
}

TEST_F(QVCurrentColorManagerTest, BackupRestoresBothSlotsOnce) {
  M::SetCurrentColor(QVRGBColor::From8(10, 0, 0));
  M::SaveSlots();
  M::SetCurrentColor(QVRGBColor::From8(20, 0, 0));
  M::SetSlotColor(QVRGBColor::From8(30, 0, 0), 1);
  M::SaveSlots();  // a backup is active: kept as it was
  M::RestoreSlots();
  EXPECT_TRUE(M::GetCurrentColor().IsEqual(QVRGBColor::From8(10, 0, 0)));
  EXPECT_TRUE(M::GetCurrentColorSaver(1).GetRGB().IsEqual(QVRGBColor::From8(255, 255, 255)));
  M::RestoreSlots();
  EXPECT_EQ(Count(SlotColorsChanged), 3);  // the slot colour, one backup, one restore
}

TEST_F(QVCurrentColorManagerTest, ColourManagementReachesTheSlots) {
  M::SetCurrentColor(QVRGBColor::From8(200, 30, 30));
  const auto cm = Management();
  M::SetColorManagement(cm);
  EXPECT_EQ(Count(ColorManagementChanged), 1);
  EXPECT_EQ(M::GetColorManagement(), cm);
  EXPECT_EQ(M::GetCurrentColorSaver(0).GetColorManagement(), cm);
  EXPECT_TRUE(M::GetActiveColorSaver().HasCMYK());
  EXPECT_GT(M::GetActiveColorSaver().GetCMYK().GetMagenta8(), 100);
  M::NotifyAllChanged();
  M::NotifyColorPickFinished();
  EXPECT_EQ(Count(ColorManagementChanged), 2);
  EXPECT_EQ(Count(SlotColorsChanged), 1);
  EXPECT_EQ(Count(ColorPickFinished), 1);
}

TEST_F(QVCurrentColorManagerTest, NewSettingsFromChoicesTakeRGBAsTheSource) {
  auto choices = std::make_shared<QVColorManagementInfoset>();
  choices->SetRGBProfilePath(profiles.srgb);
  choices->SetCMYKProfilePath(profiles.cmyk);
  M::SetCurrentColor(QVRGBColor::From8(200, 30, 30));
  M::CreateColorManagement(choices);
  const auto cm = M::GetColorManagement();
  ASSERT_NE(cm, nullptr);
  EXPECT_EQ(Count(ColorManagementChanged), 1);
  EXPECT_EQ(cm->GetSourceColorSpace(), kColorSpaceRGB);
  EXPECT_EQ(cm->GetDestinationColorSpace(), kColorSpaceCMYK);
  EXPECT_EQ(M::GetCurrentColorSaver(0).GetColorManagement(), cm);
  EXPECT_TRUE(M::GetActiveColorSaver().HasCMYK());
  M::CreateColorManagement(choices);
  EXPECT_NE(M::GetColorManagement(), cm) << "each call installs new settings";
}

TEST_F(QVCurrentColorManagerTest, StoredFormReadsBackAndIsTheDocumentedStream) {
  M::LoadFrom(kFolder, QVString(u"default.pcc"));  // nothing stored yet
  EXPECT_EQ(Total(), 0);
  M::SetCurrentColor(QVRGBColor::From8(255, 0, 0));
  QVColorSaver sub;
  QVHSVColor hsv;
  hsv.Set16(12345, 30000, 50000);
  sub.SetHSV(hsv);
  M::SetCurrentSlot(1, sub);
  M::Save();

  // Red: RGB, HSV (hue 0, full saturation and value), HLS (lightness 32767); full opacity.
  EXPECT_EQ(Query("SELECT currentcolormanagercolorindex, hex(currentcolormanagercolordata) FROM "
                  "currentcolormanagercolor WHERE currentcolormanagercolorindex = 1;"),
            "1|00000003"
            "00000001FFFFFFFF0000000000000000"
            "0000000300000000FFFFFFFFFFFFFFFF"
            "00000004000000007FFF7FFFFFFFFFFF"
            "FFFFFFFF\n");
  EXPECT_EQ(Query("SELECT count(*) FROM currentcolormanagercolor;"), "2\n");
  EXPECT_EQ(Query("SELECT currentcolormanagercurrentindex FROM currentcolormanagercurrent;"), "1\n");

  M::DestroyInstance();
  M::CreateInstance();
  events.clear();
  M::LoadFrom(kFolder, QVString(u"default.pcc"));
  // The new instance has its own sender; the load is seen through a fresh connection below.
  EXPECT_TRUE(M::GetCurrentColorSaver(0).GetRGB().IsEqual(QVRGBColor::From8(255, 0, 0)));
  const QVColorSaver loaded = M::GetCurrentColorSaver(1);
  EXPECT_EQ(loaded.GetForm(), QVColorSaver::kFormRGB);
  EXPECT_TRUE(loaded.GetHSV().IsEqual(hsv));
  // Slot and opacities are not applied.
  EXPECT_EQ(M::GetCurrentSlot(), 0);

  int loads = 0;
  QVConnection connection = M::ConnectEvent(
      [&loads](QVEvent&) -> uint32_t {
        ++loads;
        return 1;
      },
      CurrentColorChanged.GetID());
  M::LoadFrom(kFolder, QVString(u"default.pcc"));
  EXPECT_EQ(loads, 1);
  connection.disconnect();
}

TEST_F(QVCurrentColorManagerTest, WithUsableCMYKTheStreamHoldsFourRecords) {
  M::SetColorManagement(Management());
  M::SetCurrentColor(QVRGBColor::From8(10, 200, 30));
  M::LoadFrom(kFolder, QVString(u"default.pcc"));
  M::Save();
  // Count 4, then the record kinds in order RGB, CMYK, HSV, HLS.
  EXPECT_EQ(Query("SELECT substr(hex(currentcolormanagercolordata), 1, 8), "
                  "substr(hex(currentcolormanagercolordata), 9, 8), "
                  "substr(hex(currentcolormanagercolordata), 41, 8), "
                  "substr(hex(currentcolormanagercolordata), 81, 8), "
                  "substr(hex(currentcolormanagercolordata), 113, 8), length(currentcolormanagercolordata) "
                  "FROM currentcolormanagercolor ORDER BY currentcolormanagercolorindex;"),
            "00000004|00000001|00000002|00000003|00000004|76\n"
            "00000004|00000001|00000002|00000003|00000004|76\n");
  const QVCMYKColor cmyk = M::GetActiveColorSaver().GetCMYK();
  M::SetCurrentColor(QVRGBColor::From8(0, 0, 0));
  M::LoadFrom(kFolder, QVString(u"default.pcc"));
  EXPECT_EQ(M::GetActiveColorSaver().GetCMYK(), cmyk);
  EXPECT_TRUE(M::GetCurrentColor().IsEqual(QVRGBColor::From8(10, 200, 30)));
}

TEST_F(QVCurrentColorManagerTest, ThreeStoredRowsLoadNothing) {
  M::LoadFrom(kFolder, QVString(u"default.pcc"));
  M::SetCurrentColor(QVRGBColor::From8(1, 2, 3));
  M::Save();
  EXPECT_EQ(Query("INSERT INTO currentcolormanagercolor (currentcolormanagercolorindex, "
                  "currentcolormanagercolordata) "
                  "SELECT 3, currentcolormanagercolordata FROM currentcolormanagercolor WHERE "
                  "currentcolormanagercolorindex = 1;"),
            "");
  M::SetCurrentColor(QVRGBColor::From8(7, 7, 7));
  events.clear();
  M::LoadFrom(kFolder, QVString(u"default.pcc"));
  EXPECT_TRUE(M::GetCurrentColor().IsEqual(QVRGBColor::From8(7, 7, 7)));
  EXPECT_EQ(Total(), 0);
}
