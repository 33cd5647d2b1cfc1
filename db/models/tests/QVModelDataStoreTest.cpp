#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "db/models/ModelDataEntry.h"
#include "db/models/ModelDataForm.h"
#include "db/models/QVModelDataStore.h"
#include "db/models/tests/ModelTestSupport.h"
#include "foundation/QVData.h"
#include "foundation/QVFileException.h"

namespace Quivane {
namespace {

using Testing::Bytes;
using Testing::DBTestFolder;
using Testing::ProgramPath;
using Testing::RunScript;
using Testing::ScopedTemporaryFolder;
using Testing::SystemPath;
using Testing::WriteFile;

std::string Text(const std::shared_ptr<QVData>& data) {
  return std::string(reinterpret_cast<const char*>(data->GetBuffer()), static_cast<size_t>(data->GetSize()));
}

// Model files below a source folder of their own; exports land in a separate temporary
// folder.
class QVModelDataStoreTest : public ::testing::Test {
 protected:
  std::string Source(const std::string& relative) const { return source.File(relative); }
  QVString Put(const std::string& relative, const std::string& bytes) const {
    WriteFile(Source(relative), bytes);
    return ProgramPath(Source(relative));
  }
  int32_t AddFile(const QVString& path, int32_t& isNew) {
    int32_t id = -5;
    EXPECT_EQ(store.AddModelFile(path, id, isNew), 1);
    return id;
  }
  int32_t AddFile(const QVString& path) {
    int32_t isNew = -1;
    return AddFile(path, isNew);
  }

  ScopedTemporaryFolder temporary;
  DBTestFolder source;
  QVModelDataStore store;
};

TEST_F(QVModelDataStoreTest, TheSameFileAddedTwiceGivesTheStoredId) {
  const QVString car = Put("a/car.obj", "v 1 2 3\n");
  int32_t isNew = -1;
  const int32_t id = AddFile(car, isNew);
  EXPECT_EQ(isNew, 1);
  EXPECT_EQ(AddFile(car, isNew), id);
  EXPECT_EQ(isNew, 0);
  QVString expected(u"RootFolder");
  expected.Append(car);
  EXPECT_EQ(store.GetEntry(id).name, expected);
}

TEST_F(QVModelDataStoreTest, ACopyElsewhereIsTheSameModelOnlyWithTheSameAttachmentsBesideIt) {
  const QVString car = Put("a/models/car.obj", "mesh");
  Put("a/models/tex/car.png", "png bytes");
  Put("a/shared.mtl", "material");
  int32_t isNew = -1;
  const int32_t id = AddFile(car, isNew);
  ASSERT_EQ(
      store.AddModelAttachments({ProgramPath(Source("a/models/tex/car.png")),
                                 ProgramPath(Source("a/missing.png")), ProgramPath(Source("a/shared.mtl"))},
                                id),
      1);
  ASSERT_EQ(store.GetEntry(id).attachments.size(), 2u);  // the missing file is skipped

  // The same layout under another folder, with another file name for the main file.
  const QVString copy = Put("b/x/models/copy.obj", "mesh");
  Put("b/x/models/tex/car.png", "png bytes");
  Put("b/x/shared.mtl", "material");
  EXPECT_EQ(AddFile(copy, isNew), id);
  EXPECT_EQ(isNew, 0);

  // Copies that differ in one way each, every one in a folder of its own.
  struct SCase {
    const char* folder;
    const char* texture;  // where the texture lies below the folder; null for none
    const char* textureBytes;
  } cases[] = {
      {"differs", "models/tex/car.png", "other png"},
      {"elsewhere", "models/car.png", "png bytes"},
      {"missing", nullptr, nullptr},
  };
  for (const SCase& c : cases) {
    const std::string folder = c.folder;
    const QVString other = Put(folder + "/models/car.obj", "mesh");
    Put(folder + "/shared.mtl", "material");
    if (c.texture) Put(folder + "/" + c.texture, c.textureBytes);
    const int32_t otherId = AddFile(other, isNew);
    EXPECT_NE(otherId, id) << c.folder;
    EXPECT_EQ(isNew, 1) << c.folder;
    store.RemoveModel(otherId);
  }
}

TEST_F(QVModelDataStoreTest, ANewModelTakesTheSmallestFreeId) {
  for (int i = 0; i < 4; ++i) EXPECT_EQ(AddFile(Put("m" + std::to_string(i) + ".obj", std::to_string(i))), i);
  store.RemoveModel(2);
  EXPECT_FALSE(store.HasModel(2));
  EXPECT_EQ(AddFile(Put("n.obj", "new")), 2);
  ModelDataEntry entry;
  entry.name = QVString(u"RootFolder\\e.obj");
  entry.data = std::make_shared<QVData>(Bytes("another"));
  EXPECT_EQ(store.AddModel(entry), 4);
}

TEST_F(QVModelDataStoreTest, AnUnreadableFileStoresNothing) {
  int32_t id = -5;
  int32_t isNew = -5;
  EXPECT_EQ(store.AddModelFile(ProgramPath(Source("none.obj")), id, isNew), 0);
  std::filesystem::create_directories(Source("folder.obj"));
  EXPECT_EQ(store.AddModelFile(ProgramPath(Source("folder.obj")), id, isNew), 0);
  EXPECT_FALSE(store.HasModel(0));
  EXPECT_EQ(id, -5);
}

TEST_F(QVModelDataStoreTest, ABareFileNameCannotBeNormalised) {
  const std::string previous = std::filesystem::current_path().string();
  std::filesystem::current_path(source.File(""));
  Put("bare.obj", "x");
  int32_t id = -1;
  int32_t isNew = -1;
  try {
    store.AddModelFile(QVString(u"bare.obj"), id, isNew);
    ADD_FAILURE() << "accepted";
  } catch (const QVFileException& e) {
    EXPECT_EQ(e.GetCode(), 303);
  }
  std::filesystem::current_path(previous);
  EXPECT_FALSE(store.HasModel(0));
}

TEST_F(QVModelDataStoreTest, AnAttachmentThatCannotBeReadStopsTheListAndKeepsWhatCameBefore) {
  const int32_t id = AddFile(Put("car.obj", "mesh"));
  std::filesystem::create_directories(Source("folder.png"));
  EXPECT_EQ(store.AddModelAttachments(
                {Put("one.png", "1"), ProgramPath(Source("folder.png")), Put("two.png", "2")}, id),
            0);
  ASSERT_EQ(store.GetEntry(id).attachments.size(), 1u);
  EXPECT_EQ(Text(store.GetEntry(id).attachments[0].data), "1");
}

TEST_F(QVModelDataStoreTest, ModelsWithTheSameFilesMatchWhateverTheirNamesAndOrder) {
  auto data = [](const char* text) { return std::make_shared<QVData>(Bytes(text)); };
  ModelDataEntry stored{QVString(u"RootFolder\\a\\car.obj"), data("main"), {}};
  stored.attachments.push_back({QVString(u"RootFolder\\a\\t1.png"), data("tex1")});
  stored.attachments.push_back({QVString(u"RootFolder\\a\\t2.png"), data("tex2")});
  const int32_t id = store.AddModel(stored);

  ModelDataEntry renamed{QVString(u"RootFolder\\b\\other.obj"), data("tex2"), {}};
  renamed.attachments.push_back({QVString(u"RootFolder\\b\\x.png"), data("main")});
  renamed.attachments.push_back({QVString(u"RootFolder\\b\\y.png"), data("tex1")});
  EXPECT_EQ(store.AddModel(renamed), id);

  ModelDataEntry sameSizes = stored;
  sameSizes.attachments[1].data = data("tex3");
  EXPECT_NE(store.AddModel(sameSizes), id);
  ModelDataEntry twice = stored;
  twice.attachments[1].data = data("tex1");
  const int32_t twiceId = store.AddModel(twice);
  EXPECT_NE(twiceId, id);
  ModelDataEntry fewer = stored;
  fewer.attachments.pop_back();
  EXPECT_NE(store.AddModel(fewer), id);
  EXPECT_EQ(store.AddModel(twice), twiceId);
}

TEST_F(QVModelDataStoreTest, ASerialisedModelReadsBackAsTheSameModel) {
  const int32_t id = AddFile(Put("a/car.obj", "mesh"));
  ASSERT_EQ(store.AddModelAttachments({Put("a/tex/car.png", "png")}, id), 1);
  const std::shared_ptr<QVData> form = store.SerializeModel(id);
  EXPECT_EQ(GetModelIdFromData(*form), id);
  ModelDataEntry read;
  ReadModelEntry(*form, read);
  EXPECT_EQ(read.name, store.GetEntry(id).name);
  ASSERT_EQ(read.attachments.size(), 1u);
  EXPECT_EQ(read.attachments[0].name, store.GetEntry(id).attachments[0].name);
  EXPECT_EQ(Text(read.attachments[0].data), "png");
  EXPECT_EQ(store.AddModel(read), id);
}

// What the export wrote, listed by an independent program.
std::string Listing(const QVString& folder) { return RunScript("list_files.py", SystemPath(folder)); }

TEST_F(QVModelDataStoreTest, AModelWithoutAttachmentsExportsAsModelData) {
  const int32_t id = AddFile(Put("a/car.fbx", "fbx bytes"));
  std::vector<QVString> paths;
  QVString folder;
  ASSERT_EQ(store.ExportModel(id, paths, folder), 1);
  EXPECT_EQ(SystemPath(folder), temporary.Path() + "/model_tmp_0");
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(SystemPath(paths[0]), temporary.Path() + "/model_tmp_0/modeldata.fbx");
  // The same listing of a folder the test wrote itself.
  WriteFile(source.File("expected/modeldata.fbx"), "fbx bytes");
  EXPECT_EQ(Listing(folder), Listing(ProgramPath(source.File("expected"))));

  // A second export takes the next folder.
  ASSERT_EQ(store.ExportModel(id, paths, folder), 1);
  EXPECT_EQ(SystemPath(folder), temporary.Path() + "/model_tmp_1");
}

TEST_F(QVModelDataStoreTest, AttachmentsExportInTheirLayoutBelowTheCommonFolder) {
  const int32_t id = AddFile(Put("a/car.obj", "mesh"));
  ASSERT_EQ(store.AddModelAttachments({Put("a/tex/car.png", "texture"), Put("a/car.mtl", "material")}, id),
            1);
  std::vector<QVString> paths;
  QVString folder;
  ASSERT_EQ(store.ExportModel(id, paths, folder), 1);
  const std::string root = SystemPath(folder);
  ASSERT_EQ(paths.size(), 3u);
  EXPECT_EQ(SystemPath(paths[0]), root + "/modeldata.obj");
  EXPECT_EQ(SystemPath(paths[1]), root + "/tex/car.png");
  EXPECT_EQ(SystemPath(paths[2]), root + "/car.mtl");
  WriteFile(source.File("expected/modeldata.obj"), "mesh");
  WriteFile(source.File("expected/tex/car.png"), "texture");
  WriteFile(source.File("expected/car.mtl"), "material");
  EXPECT_EQ(Listing(folder), Listing(ProgramPath(source.File("expected"))));
}

TEST_F(QVModelDataStoreTest, AnAttachmentAboveTheMainFileSetsTheCommonFolder) {
  const int32_t id = AddFile(Put("a/scenes/s.lws", "scene"));
  ASSERT_EQ(store.AddModelAttachments({Put("a/Objects/car.lwo", "object")}, id), 1);
  std::vector<QVString> paths;
  QVString folder;
  ASSERT_EQ(store.ExportModel(id, paths, folder), 1);
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(SystemPath(paths[0]), SystemPath(folder) + "/scenes/modeldata.lws");
  EXPECT_EQ(SystemPath(paths[1]), SystemPath(folder) + "/Objects/car.lwo");
}

TEST_F(QVModelDataStoreTest, AnExportNeverWritesOutsideItsFolder) {
  ModelDataEntry hostile{QVString(u"RootFolder\\a\\car.obj"), std::make_shared<QVData>(Bytes("m")), {}};
  hostile.attachments.push_back(
      {QVString(u"RootFolder\\a\\..\\..\\..\\escaped.png"), std::make_shared<QVData>()});
  const int32_t id = store.AddModel(hostile);
  std::vector<QVString> paths;
  QVString folder;
  EXPECT_EQ(store.ExportModel(id, paths, folder), 0);
  EXPECT_TRUE(paths.empty());
  EXPECT_FALSE(std::filesystem::exists(temporary.Path() + "/escaped.png"));
  EXPECT_EQ(RunScript("list_files.py", temporary.Path()), "\n");
  // An id without a model has nothing to export.
  EXPECT_EQ(store.ExportModel(9, paths, folder), 0);
}

}  // namespace
}  // namespace Quivane
