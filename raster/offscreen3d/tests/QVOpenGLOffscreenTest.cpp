#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "db/models/QV3DOperationBase.h"
#include "db/models/tests/ModelTestSupport.h"
#include "platform/gl/tests/GLTestContext.h"
#include "raster/offscreen3d/QVOpenGLOffscreen.h"
#include "services/gl/SOffscreenGLContext.h"

namespace Quivane {
namespace {

using Testing::Bytes;
using Testing::ScopedTemporaryFolder;
using Testing::SystemPath;

// A renderer that notes what it is asked and whether the service's hidden target was the
// current OpenGL target (context, frame buffer and a 512 x 512 viewport) at each call.
class FakeRenderer : public QV3DOperationBase {
 public:
  void OnPointerButton(uint32_t, uint32_t, int32_t, int32_t, bool, bool, bool) override {}
  void OnPointerDrag(int32_t, int32_t, bool, bool, bool, float) override {}
  void OnPointerMove(int32_t, int32_t, bool, bool, bool) override {}
  void OnPointerWheel(int32_t, int32_t, bool, bool, bool, int32_t) override {}
  void SetAlternateDragMode(bool) override {}
  bool GetAlternateDragMode() override { return false; }
  bool IsCharacterTypeZero(int32_t) override { return false; }
  bool IsCharacterTypeTwo(int32_t) override { return false; }
  bool IsBackgroundTypeOne(int32_t) override { return false; }
  bool IsSkeletonObject(int32_t) override { return false; }

  bool Setup(const QVString& resourcePath, int32_t width, int32_t height) override {
    Note("setup " + std::to_string(width) + "x" + std::to_string(height));
    seenResourcePath = resourcePath;
    const bool result = setupResults.empty() || setupResults.front();
    if (!setupResults.empty()) setupResults.pop_front();
    return result;
  }
  int32_t LoadModelFile(const QVString& path, const QVString&) override {
    Note("load");
    loadedPaths.push_back(path);
    fileExistedAtLoad = std::filesystem::exists(SystemPath(path));
    const auto answer = idsByPath.find(path);
    return answer != idsByPath.end() ? answer->second : nextId++;
  }
  int32_t GetReferencedFiles(int32_t id, std::vector<QVString>& files) override {
    Note("parts " + std::to_string(id));
    files = parts;
    return partsResult;
  }
  void KeepModels(const std::vector<int32_t>& ids) override {
    Note("keep");
    kept = ids;
  }
  void Terminate() override { Note("terminate"); }

  // The call, and "!" when the hidden target was not the current one.
  void Note(const std::string& call) {
    QVOpenGLOffscreen* service = QVOpenGLOffscreen::PeekInstance();
    const SOffscreenGLContext* target = service != nullptr ? service->GetHiddenTarget() : nullptr;
    GLint viewport[4] = {};
    if (eglGetCurrentContext() != EGL_NO_CONTEXT) glGetIntegerv(GL_VIEWPORT, viewport);
    const bool current = target != nullptr && eglGetCurrentContext() == target->glContext &&
                         viewport[2] == 512 && viewport[3] == 512;
    log.push_back(current ? call : call + " !");
  }

  std::vector<std::string> log;
  std::deque<bool> setupResults;
  QVString seenResourcePath;
  std::map<QVString, int32_t> idsByPath;
  int32_t nextId = 40;
  std::vector<QVString> parts;
  int32_t partsResult = 1;
  std::vector<int32_t> kept;
  std::vector<QVString> loadedPaths;
  bool fileExistedAtLoad = false;
};

// A view's context is current before every service call and must be current after.
class QVOpenGLOffscreenTest : public GLContextTest {
 protected:
  void SetUp() override {
    GLContextTest::SetUp();
    QVOpenGLOffscreen::DestroyInstance();
  }
  void TearDown() override {
    QVOpenGLOffscreen::DestroyInstance();
    GLContextTest::TearDown();
  }

  QVOpenGLOffscreen& Started() {
    QVOpenGLOffscreen::CreateInstance(QVString(u"\\modules"), renderer);
    QVOpenGLOffscreen* service = QVOpenGLOffscreen::GetInstance();
    EXPECT_NE(service, nullptr);
    return *service;
  }

  std::shared_ptr<FakeRenderer> renderer = std::make_shared<FakeRenderer>();
};

TEST_F(QVOpenGLOffscreenTest, BeforeStartUpThereIsNoServiceButOneWithoutRendererIsLeft) {
  EXPECT_EQ(QVOpenGLOffscreen::GetInstance(), nullptr);
  QVOpenGLOffscreen* left = QVOpenGLOffscreen::PeekInstance();
  ASSERT_NE(left, nullptr);
  EXPECT_FALSE(left->HasRenderer());
  EXPECT_EQ(left->GetHiddenTarget(), nullptr);
  EXPECT_EQ(eglGetCurrentContext(), m_context);
  // Start-up replaces it.
  QVOpenGLOffscreen& service = Started();
  EXPECT_TRUE(service.HasRenderer());
}

TEST_F(QVOpenGLOffscreenTest, TheRendererIsSetUpOnTheCurrentHiddenTargetAndTheViewGetsItsContextBack) {
  QVOpenGLOffscreen& service = Started();
  ASSERT_NE(service.GetHiddenTarget(), nullptr);
  EXPECT_EQ(service.GetHiddenTarget()->width, 512);
  EXPECT_EQ(service.GetHiddenTarget()->height, 512);
  EXPECT_EQ(renderer->seenResourcePath, QVString(u"\\modules"));
  EXPECT_EQ(eglGetCurrentContext(), m_context);
  int32_t id = -5;
  EXPECT_EQ(service.LoadModel(QVString(u"\\m\\car.obj"), 1, 1, id), 2);
  EXPECT_EQ(eglGetCurrentContext(), m_context);
  EXPECT_EQ(QVOpenGLOffscreen::GetInstance(), &service);  // made once
  QVOpenGLOffscreen::DestroyInstance();
  EXPECT_EQ(QVOpenGLOffscreen::PeekInstance(), nullptr);
  EXPECT_EQ(renderer->log, (std::vector<std::string>{"setup 512x512", "load", "terminate"}));
  EXPECT_EQ(eglGetCurrentContext(), m_context);
}

TEST_F(QVOpenGLOffscreenTest, AFailedSetUpGivesNoServiceAndIsTriedAgain) {
  renderer->setupResults = {false, true};
  QVOpenGLOffscreen::CreateInstance(QVString(), renderer);
  EXPECT_EQ(QVOpenGLOffscreen::GetInstance(), nullptr);
  EXPECT_EQ(QVOpenGLOffscreen::PeekInstance()->GetHiddenTarget(), nullptr);
  EXPECT_EQ(eglGetCurrentContext(), m_context);
  EXPECT_NE(QVOpenGLOffscreen::GetInstance(), nullptr);
  EXPECT_EQ(renderer->log, (std::vector<std::string>{"setup 512x512", "setup 512x512"}));
}

TEST_F(QVOpenGLOffscreenTest, ALoadedModelIsAnsweredFromTheRegistry) {
  QVOpenGLOffscreen& service = Started();
  int32_t first = -5;
  int32_t second = -5;
  EXPECT_EQ(service.LoadModel(QVString(u"\\m\\car.obj"), 3, 0, first), 2);
  EXPECT_EQ(service.LoadModel(QVString(u"\\m\\car.obj"), 3, 0, second), 1);
  EXPECT_EQ(first, 40);
  EXPECT_EQ(second, first);
  // Another variant of the same key is a model of its own.
  int32_t other = -5;
  EXPECT_EQ(service.LoadModel(QVString(u"\\m\\car.obj"), 3, 1, other), 2);
  EXPECT_EQ(other, 41);
  // Listing parts touches no OpenGL object: only the loads hold the hidden target.
  EXPECT_EQ(renderer->log, (std::vector<std::string>{"setup 512x512", "load", "parts 40 !", "load"}));
}

TEST_F(QVOpenGLOffscreenTest, ARefusedFileDropsTheKeysStoredModel) {
  QVOpenGLOffscreen& service = Started();
  service.GetModelStore().GetEntry(4).name = QVString(u"RootFolder\\m\\bad.obj");
  renderer->idsByPath[QVString(u"\\m\\bad.obj")] = -1;
  int32_t id = -5;
  EXPECT_EQ(service.LoadModel(QVString(u"\\m\\bad.obj"), 4, 0, id), 0);
  EXPECT_EQ(id, -5);
  EXPECT_FALSE(service.GetModelStore().HasModel(4));
  EXPECT_TRUE(service.GetLoadedModels().empty());
}

TEST_F(QVOpenGLOffscreenTest, PartsAreAskedUnlessTheFileIsACatalogue) {
  QVOpenGLOffscreen& service = Started();
  int32_t id = -5;
  for (const char16_t* name : {u"\\m\\pack.zip", u"\\m\\pack.C2FR", u"\\m\\pack.Zip"}) {
    EXPECT_EQ(service.LoadModel(QVString(name), 5, 0, id), 2);
    service.RetainModels({});
  }
  EXPECT_EQ(renderer->log,
            (std::vector<std::string>{"setup 512x512", "load", "keep", "load", "keep", "load", "keep"}));
  // A file whose parts cannot be listed is refused and its stored model dropped.
  service.GetModelStore().GetEntry(6).name = QVString(u"RootFolder\\m\\car.obj");
  renderer->partsResult = 0;
  EXPECT_EQ(service.LoadModel(QVString(u"\\m\\car.obj"), 6, 0, id), 0);
  EXPECT_FALSE(service.GetModelStore().HasModel(6));
}

TEST_F(QVOpenGLOffscreenTest, AStoredModelIsExportedLoadedAndItsFilesRemoved) {
  ScopedTemporaryFolder temporary;
  QVOpenGLOffscreen& service = Started();
  ModelDataEntry entry;
  entry.name = QVString(u"RootFolder\\a\\car.obj");
  entry.data = std::make_shared<QVData>(Bytes("v 1 2 3\n"));
  const int32_t key = service.GetModelStore().AddModel(entry);
  int32_t id = -5;
  EXPECT_EQ(service.LoadModel(QVString(), key, 1, id), 2);
  EXPECT_EQ(id, 40);
  ASSERT_EQ(renderer->loadedPaths.size(), 1u);
  const std::filesystem::path loaded = SystemPath(renderer->loadedPaths[0]);
  EXPECT_EQ(loaded.filename(), "modeldata.obj");
  EXPECT_TRUE(renderer->fileExistedAtLoad);
  EXPECT_FALSE(std::filesystem::exists(loaded.parent_path()));
  EXPECT_TRUE(service.GetModelStore().HasModel(key));
  // A key with nothing stored loads nothing.
  EXPECT_EQ(service.LoadModel(QVString(), key + 1, 1, id), 0);
}

TEST_F(QVOpenGLOffscreenTest, RetainingKeepsTheListedKeysAndTellsTheRenderer) {
  QVOpenGLOffscreen& service = Started();
  int32_t id = 0;
  for (int32_t key : {1, 2, 3}) {
    service.GetModelStore().GetEntry(key).name = QVString(u"RootFolder\\m\\x.zip");
    service.LoadModel(QVString(u"\\m\\x.zip"), key, 1, id);
  }
  service.RetainModels({3, 1, 3});
  EXPECT_EQ(renderer->kept, (std::vector<int32_t>{40, 42}));
  EXPECT_EQ(service.GetLoadedModels().size(), 2u);
  EXPECT_FALSE(service.GetModelStore().HasModel(2));
  EXPECT_TRUE(service.GetModelStore().HasModel(3));
  EXPECT_EQ(renderer->log.back(), "keep");  // with the hidden target current
  service.RetainModels({});
  EXPECT_TRUE(renderer->kept.empty());
  EXPECT_TRUE(service.GetLoadedModels().empty());
  EXPECT_EQ(service.GetModelStore().GetCount(), 0u);
}

}  // namespace
}  // namespace Quivane
