#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "color/QVColorManagement.h"
#include "document/canvas/QVCanvas.h"
#include "document/canvas/tests/CanvasTestDocument.h"
#include "foundation/QVException.h"
#include "foundation/QVFilePath.h"
#include "imagefile/RenderCanvasForExport.h"
#include "raster/QVVOffscreen.h"
#include "raster/mipmap/QVMipmap.h"
#include "raster/selection/QVSelectArea.h"
#include "raster/selection/QVSelectionMaskLayer.h"

namespace Quivane {
namespace {

using Testing::Ascii;
using Testing::RunCommand;
using Testing::TestProgress;

std::string Script(const char* name) { return (std::filesystem::path(QV_TEST_SOURCE_DIR) / name).string(); }

// The first word of every line: what sha256sum prints before the file name.
std::string Digest(const std::string& file) {
  const std::string output = RunCommand("sha256sum '" + file + "'");
  return output.substr(0, output.find(' '));
}

// A4 at 350 ppi with an sRGB display source profile written by the colour library; its
// simulation settings are derived from the display settings. The root holds "Paper" and the
// folder "Group" with "Ink" (current) and "Tone".
class QVCanvasStorageTest : public Testing::CanvasDocumentTest {
 protected:
  void SetUp() override {
    CanvasDocumentTest::SetUp();
    profilePath = folder.File("made-srgb.icc");
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    ASSERT_TRUE(cmsSaveProfileToFile(profile, profilePath.c_str()));
    char text[256] = {};
    cmsGetProfileInfoASCII(profile, cmsInfoDescription, cmsNoLanguage, cmsNoCountry, text, sizeof text);
    description = text;
    cmsCloseProfile(profile);

    canvas = NewCanvas({210.0, 2}, {297.0, 2}, 350.0);
    auto settings = std::make_shared<QVColorManagement>();
    settings->SetSourceProfile(Testing::DBTestFolder::Q(profilePath));
    canvas->SetColorManagement(settings, 1);
    canvas->SetDefaultColor({0, 1, 1, 85.0});
    const QVLayer::Pointer root = canvas->GetLayerManager()->GetRootFolder();
    AddLayer(canvas, root, "Paper");
    const QVLayer::Pointer group = AddFolder(canvas, root, "Group");
    ink = AddLayer(canvas, group, "Ink");
    AddLayer(canvas, group, "Tone");
    int32_t changed = 0;
    canvas->GetLayerManager()->SetCurrentLayer(ink, 1, changed);
  }

  std::string Index() const { return std::to_string(canvas->GetIndex()); }
  std::string Column(const std::string& column) const {
    return Sql("SELECT " + column + " FROM Canvas WHERE MainId = " + Index() + ";");
  }
  // The stored bytes of a blob column, written to a file by the sqlite3 program.
  std::string ExtractBlob(const std::string& column) const {
    const std::string file = folder.File(column + ".bin");
    Sql("SELECT writefile('" + file + "', " + column + ") FROM Canvas WHERE MainId = " + Index() + ";");
    return file;
  }
  // The database layer turns SQLite triggers off, so writes are told by values only a write
  // puts back: every row of the three tables gets a mark no write stores.
  void MarkRows() const {
    ASSERT_EQ(Sql("UPDATE Layer SET LayerVisibility = 7; UPDATE Canvas SET CanvasResolution = 1.5;"
                  " UPDATE CanvasPreview SET ImageWidth = -1;"),
              "");
  }
  std::string RowsWritten() const {
    return Sql(
        "SELECT (SELECT COUNT(*) FROM Canvas WHERE CanvasResolution != 1.5),"
        " (SELECT COUNT(*) FROM CanvasPreview WHERE ImageWidth != -1),"
        " (SELECT COUNT(*) FROM Layer WHERE LayerVisibility != 7);");
  }
  static std::vector<std::string> Names(const QVLayer::Pointer& folder) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < folder->GetChildCount(); ++i)
      names.push_back(Ascii(folder->GetChild(i)->GetName()));
    return names;
  }
  // The temporary profiles of the colour work folder.
  std::vector<std::string> WorkProfiles() const {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(workFolder))
      if (entry.path().extension() == ".icc") files.push_back(entry.path().string());
    return files;
  }

  std::string profilePath;
  std::string description;
  QVCanvas::Pointer canvas;
  QVLayer::Pointer ink;
};

TEST_F(QVCanvasStorageTest, TheRowHoldsSizeColourAndProfilesAsOtherProgramsReadThem) {
  EXPECT_EQ(canvas->GetWidthPixels(), 2894);
  Save(canvas);
  EXPECT_EQ(Column("CanvasUnit, CanvasWidth, CanvasHeight, CanvasResolution, CanvasDefaultChannelOrder"),
            "2|210.0|297.0|350.0|33\n");
  EXPECT_EQ(
      Column("CanvasDefaultColorTypeIndex, CanvasDefaultColorBlackChecked, CanvasDefaultColorWhiteChecked, "
             "CanvasDefaultToneLine"),
      "0|1|1|85.0\n");
  EXPECT_EQ(
      Sql("SELECT r.LayerFolder, k.LayerName FROM Canvas c JOIN Layer r ON r.MainId = c.CanvasRootFolder "
          "JOIN Layer k ON k.MainId = c.CanvasCurrentLayer;"),
      "1|Ink\n");
  EXPECT_EQ(Column("CanvasProgressStep"), "5\n");
  // The structural columns carry lock type 1, as the layer table's do.
  EXPECT_EQ(
      Sql("SELECT LabelName, DataType, LockType, LinkTable FROM ParamScheme WHERE TableName = 'Canvas' AND "
          "LabelName IN ('CanvasUnit', 'CanvasDefaultChannelOrder', 'CanvasRootFolder') ORDER BY LabelName;"),
      "CanvasDefaultChannelOrder|1|0|\nCanvasRootFolder|1|1|Layer\nCanvasUnit|1|1|\n");
  EXPECT_EQ(Sql("SELECT COUNT(*) FROM ParamScheme WHERE TableName = 'Canvas';"), "25\n");
  EXPECT_EQ(Column("CanvasSrcProfileName"), description + "\n");
  EXPECT_EQ(Column("CanvasDstProfileName IS NULL, CanvasDstProfile IS NULL, CanvasRenderingIntent, "
                   "CanvasUseLibraryType"),
            "1|1|1|2\n");
  EXPECT_EQ(Digest(ExtractBlob("CanvasSrcProfile")), Digest(profilePath));
  EXPECT_EQ(Digest(ExtractBlob("CanvasSimulateSrcProfile")), Digest(profilePath));
  int status = -1;
  const std::string decoded = RunCommand(
      "python3 '" + Script("decode_canvas_adjustment.py") + "' '" + path + "' " + Index(), &status);
  EXPECT_EQ(status, 0) << decoded;
  EXPECT_EQ(decoded,
            "tone 4160 2 (0, 0) (65535, 65535) zeros=True\n"
            "level 320 (0, 32767, 65535, 0, 65535)\n");
}

TEST_F(QVCanvasStorageTest, ACompleteReadGivesTheCanvasBackWithProfilesAsNewFiles) {
  Save(canvas);
  const QVCanvas::Pointer first = Reopen(canvas->GetIndex(), 3);
  const QVCanvas::Pointer second = Reopen(canvas->GetIndex(), 3);
  for (const QVCanvas::Pointer& read : {first, second}) {
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetLoadLevel(), 3);
    EXPECT_EQ(read->GetChangeCount(), 0);
    EXPECT_EQ(read->GetWidth().value, 210.0);
    EXPECT_EQ(read->GetHeight().value, 297.0);
    EXPECT_EQ(read->GetHeight().unit, 2);
    EXPECT_EQ(read->GetResolution(), 350.0);
    EXPECT_EQ(read->GetDefaultColor(), (SDefaultColor{0, 1, 1, 85.0}));
    const auto& manager = read->GetLayerManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(Names(manager->GetRootFolder()), (std::vector<std::string>{"Paper", "Group"}));
    EXPECT_EQ(Names(manager->GetRootFolder()->GetChild(1)), (std::vector<std::string>{"Ink", "Tone"}));
    ASSERT_NE(manager->GetCurrentLayer(), nullptr);
    EXPECT_EQ(manager->GetCurrentLayer()->GetIndex(), ink->GetIndex());
    ASSERT_NE(read->GetSimulateColorManagement(), nullptr);
  }
  std::string firstFile, secondFile;
  ASSERT_TRUE(ToSystemPath(firstFile, first->GetColorManagement()->GetSourceProfile()));
  ASSERT_TRUE(ToSystemPath(secondFile, second->GetColorManagement()->GetSourceProfile()));
  EXPECT_NE(firstFile, secondFile);
  EXPECT_EQ(first->GetColorManagement()->GetSourceColorSpace(), 2);
  const std::string stored = ExtractBlob("CanvasSrcProfile");
  for (const std::string& file : {firstFile, secondFile}) {
    int status = -1;
    EXPECT_EQ(RunCommand("cmp '" + file + "' '" + stored + "'", &status), "");
    EXPECT_EQ(status, 0);
  }
  // Display and simulation source, twice.
  EXPECT_EQ(WorkProfiles().size(), 4u);
}

TEST_F(QVCanvasStorageTest, LowLevelsHoldTheRowOrThePreviewAndLoadOnDemand) {
  Save(canvas);
  const QVCanvas::Pointer row = Reopen(canvas->GetIndex(), 1);
  EXPECT_EQ(row->GetLoadLevel(), 1);
  EXPECT_EQ(row->GetLayerManager(), nullptr);
  EXPECT_EQ(row->GetRootMipmap(), nullptr);
  EXPECT_EQ(row->GetWidthPixels(), 2894);

  const QVCanvas::Pointer preview = Reopen(canvas->GetIndex(), 2);
  EXPECT_EQ(preview->GetLayerManager(), nullptr);
  ASSERT_NE(preview->GetRootMipmap(), nullptr);
  EXPECT_EQ(preview->GetRootMipmap()->GetBaseOffscreen()->GetWidth(), 2894u);

  // A load on demand keeps the change state; the preview mip-map gives way to the tree's.
  row->NotifyModified();
  auto progress = std::make_shared<TestProgress>();
  EXPECT_EQ(row->EnsureLoaded(3, progress, 1), 1);
  EXPECT_EQ(row->GetLoadLevel(), 3);
  EXPECT_EQ(row->CountLayers(), 4);
  EXPECT_EQ(progress->limit, 5);
  EXPECT_EQ(row->GetChangeCount(), 1);
  EXPECT_EQ(row->GetRootMipmap(), row->GetLayerManager()->GetRootFolder()->GetRenderMipmap());
  // Level 1 is within what is loaded: nothing is read, so no file is needed.
  project->path = QVString("");
  EXPECT_EQ(row->EnsureLoaded(1, nullptr, 0), 1);
  EXPECT_EQ(row->GetLoadLevel(), 3);
  EXPECT_EQ(preview->EnsureLoaded(3, nullptr, 0), 0);
  EXPECT_EQ(preview->GetLoadLevel(), 2);
}

TEST_F(QVCanvasStorageTest, WritesBelowTheCompleteLevelKeepTheStoredTreeColumns) {
  Save(canvas);
  const std::string stored = Column("CanvasRootFolder, CanvasCurrentLayer, CanvasProgressStep");
  for (const int32_t level : {1, 2}) {
    const QVCanvas::Pointer read = Reopen(canvas->GetIndex(), level);
    read->SetResolution(600.0);
    read->NotifyModified();
    Save(read);
    EXPECT_EQ(Column("CanvasRootFolder, CanvasCurrentLayer, CanvasProgressStep"), stored) << level;
    EXPECT_EQ(Column("CanvasResolution"), "600.0\n");
    EXPECT_EQ(read->GetChangeCount(), 0);
  }
  EXPECT_EQ(Reopen(canvas->GetIndex(), 3)->CountLayers(), 4);
}

TEST_F(QVCanvasStorageTest, ACanvasStoredWithoutStepsSizesItsProgressAtAThousand) {
  Save(canvas);
  ASSERT_EQ(Sql("UPDATE Canvas SET CanvasProgressStep = NULL;"), "");
  auto progress = std::make_shared<TestProgress>();
  Reopen(canvas->GetIndex(), 3, progress);
  EXPECT_EQ(progress->limit, QVCanvas::kDefaultProgressSteps);
  EXPECT_EQ(progress->position, 5);
}

TEST_F(QVCanvasStorageTest, OnlyAChangedCanvasWritesItsLayersAndOnlyAPlainWriteResetsIt) {
  SetCanvasExportRenderer([](QVCanvasImageSource&, int32_t, int32_t, int32_t) {
    auto image = QVVOffscreen::CreateShared();
    image->SetupFourChannel(4, 3, 1);
    return image;
  });
  Save(canvas);
  const QVCanvas::Pointer read = Reopen(canvas->GetIndex(), 3);
  MarkRows();
  Save(read);
  // Canvas row and preview rewritten, no layer row.
  EXPECT_EQ(RowsWritten(), "1|1|0\n");
  EXPECT_EQ(read->GetChangeCount(), 0);

  read->GetLayerManager()->GetCurrentLayer()->NotifyModified();
  EXPECT_EQ(read->GetChangeCount(), 1);
  MarkRows();
  Save(read, 1);
  EXPECT_EQ(RowsWritten(), "1|1|5\n");
  EXPECT_EQ(read->GetChangeCount(), 1);
  MarkRows();
  Save(read);
  EXPECT_EQ(RowsWritten(), "1|1|5\n");
  EXPECT_EQ(read->GetChangeCount(), 0);
  SetCanvasExportRenderer(nullptr);
}

TEST_F(QVCanvasStorageTest, AStoppedWriteKeepsTheChangeState) {
  Save(canvas);
  canvas->NotifyModified();
  auto progress = std::make_shared<TestProgress>();
  progress->stopAfter = 2;
  Save(canvas, 0, progress);
  EXPECT_EQ(progress->limit, 5);
  EXPECT_EQ(canvas->GetChangeCount(), 1);
}

TEST_F(QVCanvasStorageTest, RowsOfOlderDocumentsDeriveTheirDefaultColour) {
  struct Case {
    const char* order;
    SDefaultColor expected;
  };
  Save(canvas);
  for (const Case c : {Case{"1", {1, 1, 0, 60.0}}, Case{"17", {1, 1, 1, 60.0}}, Case{"33", {0, 1, 1, 60.0}},
                       Case{"NULL", {0, 1, 1, 60.0}}, Case{"5", {0, 1, 1, 60.0}}}) {
    int status = -1;
    const std::string output = RunCommand("python3 '" + Script("write_legacy_canvas.py") + "' '" + path +
                                              "' " + Index() + " " + c.order + " keep",
                                          &status);
    ASSERT_EQ(status, 0) << output;
    EXPECT_EQ(Reopen(canvas->GetIndex(), 1)->GetDefaultColor(), c.expected) << c.order;
  }
}

TEST_F(QVCanvasStorageTest, AFileThatIsNoProfileIsStoredUnderItsTitle) {
  auto settings = std::make_shared<QVColorManagement>();
  settings->SetSourceProfile(profiles.notProfile);
  settings->SetDestinationProfile(profiles.cmyk);
  canvas->SetColorManagement(settings, 0);
  Save(canvas);
  EXPECT_EQ(Column("CanvasSrcProfileName, CanvasDstProfileName"), "broken|Small Press CMYK\n");
  const QVCanvas::Pointer read = Reopen(canvas->GetIndex(), 1);
  EXPECT_EQ(read->GetColorManagement()->GetSourceColorSpace(), 0);
  EXPECT_EQ(read->GetColorManagement()->GetDestinationColorSpace(), 6);
}

TEST_F(QVCanvasStorageTest, SettingsStoredWithoutIntentOrLibraryTakeTheirDefaults) {
  auto settings = std::make_shared<QVColorManagement>();
  settings->SetSourceProfile(Testing::DBTestFolder::Q(profilePath));
  settings->SetRenderingIntent(3);
  settings->SetEngineKind(1);
  canvas->SetColorManagement(settings, 0);
  Save(canvas);
  EXPECT_EQ(Column("CanvasRenderingIntent, CanvasUseLibraryType"), "3|1\n");
  EXPECT_EQ(Reopen(canvas->GetIndex(), 1)->GetColorManagement()->GetRenderingIntent(), 3);
  ASSERT_EQ(Sql("UPDATE Canvas SET CanvasRenderingIntent = NULL, CanvasUseLibraryType = NULL;"), "");
  const QVCanvas::Pointer read = Reopen(canvas->GetIndex(), 1);
  EXPECT_EQ(read->GetColorManagement()->GetRenderingIntent(), 1);
  EXPECT_EQ(read->GetColorManagement()->GetEngineKind(), 2);
}

TEST_F(QVCanvasStorageTest, AStoredCurrentLayerThatNoLayerHasLeavesNone) {
  Save(canvas);
  for (const char* current : {"0", "9999"}) {
    ASSERT_EQ(Sql(std::string("UPDATE Canvas SET CanvasCurrentLayer = ") + current + ";"), "");
    const QVCanvas::Pointer read = Reopen(canvas->GetIndex(), 3);
    EXPECT_EQ(read->GetLoadLevel(), 3);
    EXPECT_EQ(read->GetLayerManager()->GetCurrentLayer(), nullptr) << current;
  }
}

TEST_F(QVCanvasStorageTest, AProfileNameWithoutBytesGivesNoDisplaySettings) {
  Save(canvas);
  int status = -1;
  const std::string output = RunCommand(
      "python3 '" + Script("write_legacy_canvas.py") + "' '" + path + "' " + Index() + " 33 name-only",
      &status);
  ASSERT_EQ(status, 0) << output;
  const QVCanvas::Pointer read = Reopen(canvas->GetIndex(), 1);
  EXPECT_EQ(read->GetColorManagement(), nullptr);
  EXPECT_NE(read->GetSimulateColorManagement(), nullptr);
}

TEST_F(QVCanvasStorageTest, ImpossibleSizesAreRefusedBeforeAnythingIsLoaded) {
  Save(canvas);
  for (const char* update : {"CanvasUnit = 9", "CanvasUnit = -1", "CanvasWidth = 1e12",
                             "CanvasUnit = 0, CanvasHeight = -3e9", "CanvasResolution = 0"}) {
    ASSERT_EQ(Sql("UPDATE Canvas SET " + std::string(update) + ";"), "");
    const size_t profilesBefore = WorkProfiles().size();
    try {
      Reopen(canvas->GetIndex(), 3);
      ADD_FAILURE() << update << " was read";
    } catch (const QVException& e) {
      EXPECT_EQ(e.GetCode(), 1) << update;
    }
    EXPECT_EQ(WorkProfiles().size(), profilesBefore) << update;
    Save(canvas);
  }
}

TEST_F(QVCanvasStorageTest, CurvePointCountsAreClampedAndShortBlobsRefused) {
  Save(canvas);
  ASSERT_EQ(Sql("UPDATE Canvas SET CanvasColorAdjustmentToneCurve = "
                "X'0028' || substr(CanvasColorAdjustmentToneCurve, 3);"),
            "");
  const QVCanvas::Pointer read = Reopen(canvas->GetIndex(), 1);
  int32_t enabled = -1;
  SAdjustmentCurveBlock curves;
  SAdjustmentLevelBlock levels;
  read->GetSimulateColorManagement()->GetAdjustment(enabled, curves, levels);
  EXPECT_EQ(curves[0].count, 32);
  EXPECT_EQ(curves[1].count, 2);
  EXPECT_EQ(enabled, 0);

  ASSERT_EQ(Sql("UPDATE Canvas SET CanvasColorAdjustmentLevel = substr(CanvasColorAdjustmentLevel, 1, 319);"),
            "");
  EXPECT_THROW(Reopen(canvas->GetIndex(), 1), QVException);
}

// Damaged chains: the partial tree is dropped and the canvas keeps its row only.
TEST_F(QVCanvasStorageTest, ATreeThatCannotBeReadWholeLeavesTheCanvasBelowTheCompleteLevel) {
  Save(canvas);
  const std::string tone = Sql("SELECT MainId FROM Layer WHERE LayerName = 'Tone';");
  const std::string first = Sql("SELECT MainId FROM Layer WHERE LayerName = 'Ink';");
  struct Case {
    std::string damage;
    std::string repair;
  };
  for (const Case& c :
       {Case{"UPDATE Layer SET LayerNextIndex = " + first + " WHERE MainId = " + tone + ";",
             "UPDATE Layer SET LayerNextIndex = 0 WHERE MainId = " + tone + ";"},
        Case{"UPDATE Layer SET LayerNextIndex = 777 WHERE MainId = " + tone + ";",
             "UPDATE Layer SET LayerNextIndex = 0 WHERE MainId = " + tone + ";"},
        Case{"UPDATE Layer SET LayerFirstChildIndex = " + first + " WHERE MainId = " + first + ";",
             "UPDATE Layer SET LayerFirstChildIndex = 0 WHERE MainId = " + first + ";"}}) {
    ASSERT_EQ(Sql(c.damage), "");
    const QVCanvas::Pointer read = Reopen(canvas->GetIndex(), 3);
    EXPECT_EQ(read->GetLoadLevel(), 1) << c.damage;
    EXPECT_EQ(read->GetLayerManager(), nullptr);
    EXPECT_EQ(read->GetSelectArea(), nullptr);
    EXPECT_EQ(read->EnsureLoaded(3, nullptr, 0), 0);
    // Its next write keeps the stored chain.
    read->NotifyModified();
    Save(read);
    ASSERT_EQ(Sql(c.repair), "");
    EXPECT_EQ(Reopen(canvas->GetIndex(), 3)->CountLayers(), 4) << c.damage;
  }
}

TEST_F(QVCanvasStorageTest, FoldersNestedBeyondTheLinkDepthAreNotRead) {
  const QVCanvas::Pointer deep = PixelCanvas(16, 16);
  QVLayer::Pointer folder = deep->GetLayerManager()->GetRootFolder();
  for (int32_t depth = 1; depth <= QVLayerManager::kMaxDepth + 1; ++depth)
    folder = AddFolder(deep, folder, "F");
  Save(deep);
  EXPECT_EQ(Reopen(deep->GetIndex(), 3)->GetLoadLevel(), 1);
  // One level less is read whole.
  ASSERT_EQ(Sql("UPDATE Layer SET LayerFirstChildIndex = 0 WHERE MainId = " +
                std::to_string(folder->GetIndex() - 1) + ";"),
            "");
  const QVCanvas::Pointer read = Reopen(deep->GetIndex(), 3);
  EXPECT_EQ(read->GetLoadLevel(), 3);
  EXPECT_EQ(read->CountLayers(), QVLayerManager::kMaxDepth);
}

// The selection lives while the canvas is open: its mask layer is no row of the document, and
// a canvas read whole starts with an empty selection whose layer takes a fresh index.
TEST_F(QVCanvasStorageTest, TheSelectionIsNotStoredAndAReadCanvasStartsWithAnEmptyOne) {
  canvas->GetSelectArea()->SelectAll(canvas->GetWidthPixels(), canvas->GetHeightPixels());
  const auto mask = std::dynamic_pointer_cast<QVLayer>(canvas->GetSelectArea()->GetMaskLayer());
  ASSERT_NE(mask, nullptr);
  Save(canvas);
  const std::string indexes =
      Sql("SELECT group_concat(MainId) FROM (SELECT MainId FROM Layer ORDER BY MainId);");
  std::string tree;
  QVLayerIterator walk = canvas->GetLayerManager()->Begin();
  std::vector<int32_t> treeIndexes;
  for (QVLayer::Pointer layer; walk.Next(layer);) treeIndexes.push_back(layer->GetIndex());
  std::sort(treeIndexes.begin(), treeIndexes.end());
  for (const int32_t index : treeIndexes) tree += (tree.empty() ? "" : ",") + std::to_string(index);
  EXPECT_EQ(indexes, tree + "\n");
  EXPECT_EQ(Sql("SELECT COUNT(*) FROM Layer WHERE MainId = " + std::to_string(mask->GetIndex()) + ";"),
            "0\n");

  for (const int32_t level : {1, 2}) EXPECT_EQ(Reopen(canvas->GetIndex(), level)->GetSelectArea(), nullptr);
  const QVCanvas::Pointer read = Reopen(canvas->GetIndex(), 3);
  ASSERT_NE(read->GetSelectArea(), nullptr);
  EXPECT_EQ(read->GetSelectArea()->GetState(), 0);
  const auto readMask = std::dynamic_pointer_cast<QVLayer>(read->GetSelectArea()->GetMaskLayer());
  ASSERT_NE(readMask, nullptr);
  EXPECT_EQ(readMask->GetRenderOffscreen()->GetWidth(), 2894u);
  EXPECT_EQ(readMask->GetRenderOffscreen()->GetHeight(), 4093u);
  EXPECT_FALSE(std::binary_search(treeIndexes.begin(), treeIndexes.end(), readMask->GetIndex()));
  EXPECT_EQ(read->GetChangeCount(), 0);

  // A selection made after the read and a changed tree: the next save writes the tree's rows
  // and still none for the mask.
  read->GetSelectArea()->SelectAll(read->GetWidthPixels(), read->GetHeightPixels());
  read->NotifyModified();
  Save(read);
  EXPECT_EQ(Sql("SELECT group_concat(MainId) FROM (SELECT MainId FROM Layer ORDER BY MainId);"), indexes);

  // A load on demand makes the selection; going below the complete level lets it go.
  const QVCanvas::Pointer row = Reopen(canvas->GetIndex(), 1);
  ASSERT_EQ(row->EnsureLoaded(3, nullptr, 0), 1);
  ASSERT_NE(row->GetSelectArea(), nullptr);
  EXPECT_EQ(row->GetSelectArea()->GetState(), 0);
  EXPECT_EQ(row->GetChangeCount(), 0);
  row->Unload(2);
  EXPECT_EQ(row->GetSelectArea(), nullptr);
}

TEST_F(QVCanvasStorageTest, OpeningAMissingRowGivesNoCanvas) {
  Save(canvas);
  EXPECT_EQ(Reopen(canvas->GetIndex() + 1, 3), nullptr);
}

}  // namespace
}  // namespace Quivane
