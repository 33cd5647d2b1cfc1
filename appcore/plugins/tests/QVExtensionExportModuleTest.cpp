#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "ExtensionTestSupport.h"
#include "PlugInTestSupport.h"
#include "appcore/plugins/ExportModuleServices.h"
#include "appcore/plugins/QVExtensionExportModule.h"
#include "appcore/plugins/QVPlugInExportStream.h"
#include "appcore/plugins/QVPlugInLayer.h"
#include "appcore/plugins/QVPlugInOffscreen.h"
#include "appcore/plugins/QVPlugInString.h"
#include "appcore/plugins/SColorProfileSettings.h"
#include "appcore/plugins/SExtensionExportModuleExportInitializeHost.h"
#include "appcore/plugins/SExtensionExportModuleExportRunHost.h"
#include "foundation/services/tests/IccTestProfiles.h"

using namespace Quivane;
using namespace QuivanePlugInTests;

namespace {

using SetName = int32_t (*)(void*, QVPlugInString*, int32_t);
using SetExtensions = int32_t (*)(void*, QVPlugInString*);
using SetTypes = int32_t (*)(void*, const int32_t*, int32_t);
using SetProperty = int32_t (*)(void*, QVPlugInProperty*);
using SetCallbacks = int32_t (*)(void*, uint64_t, uint64_t);
using GetObject = int32_t (*)(void**, void*);
using GetInt = int32_t (*)(int32_t*, void*);
using GetDouble = int32_t (*)(double*, void*);
using ReadProfile = int32_t (*)(void*, int32_t*, void*, int32_t);
using GetIndexed = int32_t (*)(void**, void*, int32_t);
using GetScaled = int32_t (*)(void**, void*, int32_t, int32_t);
using Progress = int32_t (*)(int32_t*, void*, int32_t);
using SetValue = int32_t (*)(void*, int32_t);

template <class F>
F InitService(int index) {
  return reinterpret_cast<F>(GetExportInitializeServices()[index]);
}
template <class F>
F RunService(int index) {
  return reinterpret_cast<F>(GetExportRunServices()[index]);
}

struct SInitAnswer {
  const char* name = "Test Format";
  const char* extensions = "tfa|tfb";
  int32_t result = 0;
};

// The module answers initialisation with `answer`, and a run with `run`.
void Script(const SInitAnswer& answer, CountedProperty* property,
            std::function<void(void* host, SExtensionServerRecord&)> run) {
  TestModuleScript() = STestModuleScript();
  TestModuleScript().onCall = [answer, property, run](int32_t& result, int32_t selector,
                                                      SExtensionServerRecord& server) {
    if (selector == kExportInitialize) {
      EXPECT_EQ(server.records[3], GetExportInitializeServices());
      QVPlugInString name{QVString(answer.name)};
      QVPlugInString extensions{QVString(answer.extensions)};
      const int32_t first[] = {5, 6};
      const int32_t second[] = {7};
      InitService<SetName>(0)(server.host, &name, 3);
      InitService<SetExtensions>(1)(server.host, &extensions);
      InitService<SetTypes>(2)(server.host, first, 2);
      InitService<SetTypes>(2)(server.host, second, 1);
      InitService<SetProperty>(3)(server.host, property);
      InitService<SetCallbacks>(4)(server.host, 11, 22);
      result = answer.result;
    } else if (selector == kExportRun) {
      EXPECT_EQ(server.records[4], GetExportRunServices());
      if (run) run(server.host, server);
    }
  };
}

void WriteAndFinish(void* host, SExtensionServerRecord&) {
  void* stream = nullptr;
  ASSERT_EQ(RunService<GetObject>(0)(&stream, host), 0);
  static_cast<QVPlugInExportStream*>(stream)->GetStream().Write("NEW", 3);
  int32_t answer = 0;
  RunService<Progress>(14)(&answer, host, kExportProgressGoing);
  RunService<Progress>(14)(&answer, host, kExportProgressStep);
  RunService<Progress>(14)(&answer, host, kExportProgressDone);
  EXPECT_EQ(answer, kExportProgressDone);
}

std::shared_ptr<QVProgress> g_lastProgress;
QVString g_lastCaption;
std::shared_ptr<QVProgress> MakeFakeProgress(const QVString& caption) {
  g_lastCaption = caption;
  g_lastProgress = std::make_shared<FakeProgress>();
  return g_lastProgress;
}

class QVExtensionExportModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetExportProgressMaker(&MakeFakeProgress);
    folder.Write("target.tfa", "OLD CONTENT");
  }
  void TearDown() override {
    SetExportProgressMaker(nullptr);
    g_lastProgress.reset();
  }
  int32_t ExportWith(std::function<void(void*, SExtensionServerRecord&)> run, int32_t type = 0,
                     int32_t offer = 0, const SColorProfileSettings& settings = SColorProfileSettings()) {
    Script(SInitAnswer(), &property, std::move(run));
    QVExtensionExportModule module(MakeTestModule(kExtensionModuleExport, "export"));
    return module.Export(canvas, folder.Path("target.tfa"), type, settings, offer);
  }
  size_t EntriesInFolder() const {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder.System()), {}));
  }

  PlugInTestFolder folder;
  CountedProperty property;
  std::shared_ptr<FakeCanvas> canvas = std::make_shared<FakeCanvas>();
};

}  // namespace

TEST_F(QVExtensionExportModuleTest, InitialisingTakesWhatTheModuleSaysAndTerminatingReleasesIt) {
  Script(SInitAnswer(), &property, nullptr);
  {
    QVExtensionExportModule module(MakeTestModule(kExtensionModuleExport, "export"));
    EXPECT_EQ(module.GetName(), QVString("Test Format"));
    ASSERT_EQ(module.GetExtensions().size(), 2u);
    EXPECT_EQ(*module.GetExtensions()[0], QVString("tfa"));
    EXPECT_EQ(*module.GetExtensions()[1], QVString("tfb"));
    EXPECT_EQ(module.GetOptionFlag(), 3);
    std::vector<int32_t> types;
    module.GetTypes(types);
    EXPECT_EQ(types, (std::vector<int32_t>{5, 6, 7}));
    EXPECT_EQ(property.references, 1);
  }
  EXPECT_EQ(TestModuleScript().selectors, (std::vector<int32_t>{kExportInitialize, kExportTerminate}));
  EXPECT_EQ(property.references, 0);
}

TEST_F(QVExtensionExportModuleTest, ExtensionTextsSplitAtEveryBar) {
  struct Case {
    const char* text;
    std::vector<const char*> expected;
  };
  for (const Case& c : {Case{"a|b", {"a", "b"}}, Case{"", {""}}, Case{"x||", {"x", "", ""}}}) {
    SInitAnswer answer;
    answer.extensions = c.text;
    Script(answer, nullptr, nullptr);
    QVExtensionExportModule module(MakeTestModule(kExtensionModuleExport, "export"));
    ASSERT_EQ(module.GetExtensions().size(), c.expected.size()) << c.text;
    for (size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_EQ(*module.GetExtensions()[i], QVString(c.expected[i]));
  }
}

TEST_F(QVExtensionExportModuleTest, AFailedInitialisationOffersNothing) {
  SInitAnswer answer;
  answer.result = 4;
  Script(answer, &property, nullptr);
  QVExtensionExportModule module(MakeTestModule(kExtensionModuleExport, "export"));
  EXPECT_EQ(module.GetName(), QVString());
  EXPECT_TRUE(module.GetExtensions().empty());
  EXPECT_EQ(property.references, 0);
  QVExtensionExportModule inert(nullptr);
  EXPECT_EQ(inert.Export(canvas, folder.Path("target.tfa"), 0, SColorProfileSettings(), 0), -1);
}

TEST_F(QVExtensionExportModuleTest, ASuccessfulRunReplacesTheTarget) {
  EXPECT_EQ(ExportWith(&WriteAndFinish), 0);
  EXPECT_EQ(folder.Read("target.tfa"), "NEW");
  EXPECT_EQ(EntriesInFolder(), 2u);  // the target and the temporary folder, nothing left over
  EXPECT_EQ(canvas->compositeUpdates, std::vector<int32_t>{1});
  EXPECT_EQ(property.preparedRuns, 1);
  EXPECT_NE(g_lastCaption.View().find(u"target.tfa"), std::u16string_view::npos);
}

TEST_F(QVExtensionExportModuleTest, ARunWithoutCompletionLeavesTheTargetAlone) {
  auto writeOnly = [](void* host, SExtensionServerRecord&) {
    void* stream = nullptr;
    RunService<GetObject>(0)(&stream, host);
    static_cast<QVPlugInExportStream*>(stream)->GetStream().Write("HALF", 4);
  };
  EXPECT_EQ(ExportWith(writeOnly), -1);
  EXPECT_EQ(folder.Read("target.tfa"), "OLD CONTENT");
  EXPECT_EQ(EntriesInFolder(), 2u);
}

TEST_F(QVExtensionExportModuleTest, AStopRequestCancels) {
  auto stopped = [](void* host, SExtensionServerRecord&) {
    int32_t answer = 0;
    RunService<Progress>(14)(&answer, host, kExportProgressGoing);
    static_cast<FakeProgress*>(g_lastProgress.get())->stop = true;
    RunService<Progress>(14)(&answer, host, kExportProgressStep);
    EXPECT_EQ(answer, kExportProgressDone);
    RunService<Progress>(14)(&answer, host, kExportProgressDone);  // after the stop nothing finishes
  };
  EXPECT_EQ(ExportWith(stopped), -2);
  EXPECT_EQ(folder.Read("target.tfa"), "OLD CONTENT");
}

TEST_F(QVExtensionExportModuleTest, RunServicesAnswerFromTheDocument) {
  auto inspect = [this](void* host, SExtensionServerRecord& server) {
    int32_t value = 0;
    double resolution = 0;
    void* object = nullptr;
    EXPECT_EQ(RunService<GetInt>(2)(&value, host), 0);
    EXPECT_EQ(value, 771);
    EXPECT_EQ(RunService<GetInt>(3)(&value, host), 0);
    EXPECT_EQ(value, 40);
    EXPECT_EQ(RunService<GetInt>(4)(&value, host), 0);
    EXPECT_EQ(value, 30);
    EXPECT_EQ(RunService<GetDouble>(5)(&resolution, host), 0);
    EXPECT_EQ(resolution, 350.0);
    EXPECT_EQ(RunService<GetObject>(1)(&object, host), 0);
    EXPECT_EQ(object, &property);
    EXPECT_EQ(RunService<GetInt>(11)(&value, host), 0);
    EXPECT_EQ(value, 2);
    void* first = nullptr;
    EXPECT_EQ(RunService<GetIndexed>(10)(&first, host, 1), 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(static_cast<QVPlugInLayer*>(first)->GetLayer(), canvas->model->layers[1]);
    EXPECT_EQ(RunService<GetIndexed>(10)(&object, host, 2), 0);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(RunService<GetObject>(12)(&object, host), 0);
    EXPECT_EQ(object, first);  // the current layer's object is the list's
    RunService<SetValue>(15)(host, 8);
    RunService<SetValue>(16)(host, 3);
    RunService<Progress>(14)(&value, host, kExportProgressDone);
    EXPECT_EQ(g_lastProgress->GetLimit(), 8);
    EXPECT_EQ(g_lastProgress->GetPosition(), 3);
    // The initialisation services refuse a run record.
    QVPlugInString name{QVString("x")};
    EXPECT_EQ(InitService<SetName>(0)(server.host, &name, 0), -1);
  };
  EXPECT_EQ(ExportWith(inspect, 2), 0);
}

TEST_F(QVExtensionExportModuleTest, RunServicesRefuseAnotherRecordAndCatchExceptions) {
  SExtensionExportModuleExportInitializeHost initHost(QVString("x"));
  int32_t kind = 0;
  EXPECT_EQ(RunService<GetInt>(2)(&kind, &initHost), -1);
  EXPECT_EQ(kind, 769);
  void* object = &kind;
  EXPECT_EQ(RunService<GetObject>(0)(&object, nullptr), -1);
  EXPECT_EQ(object, nullptr);

  SExtensionExportModuleExportRunHost runHost(QVString("x"));
  canvas->throwOnSize = true;
  runHost.document = canvas;
  int32_t width = 5;
  EXPECT_EQ(RunService<GetInt>(3)(&width, &runHost), -1);
  EXPECT_EQ(width, 0);
}

TEST_F(QVExtensionExportModuleTest, ScaledImagesHaveTheAskedSize) {
  auto scaled = [](void* host, SExtensionServerRecord&) {
    void* image = &image;
    EXPECT_EQ(RunService<GetScaled>(13)(&image, host, 0, 10), -1);
    EXPECT_EQ(image, nullptr);
    EXPECT_EQ(RunService<GetScaled>(13)(&image, host, 20, 15), 0);
    ASSERT_NE(image, nullptr);
    auto* offscreen = static_cast<QVPlugInOffscreen*>(image);
    EXPECT_EQ(offscreen->GetOffscreen()->GetWidth(), 20u);
    EXPECT_EQ(offscreen->GetOffscreen()->GetHeight(), 15u);
    EXPECT_EQ(RunService<GetScaled>(13)(&image, host, 40, 30), 0);
    EXPECT_EQ(static_cast<QVPlugInOffscreen*>(image)->GetOffscreen()->GetWidth(), 40u);
  };
  ExportWith(scaled);
}

TEST_F(QVExtensionExportModuleTest, ProfilesAreReadOnlyWhenOffered) {
  IccTestProfiles profiles;
  SColorProfileSettings settings;
  settings.rgbProfile = profiles.srgb;
  settings.cmykProfile = profiles.cmyk;
  std::string systemRgb;
  ToSystemPath(systemRgb, profiles.srgb);
  const auto expectedSize = static_cast<int32_t>(std::filesystem::file_size(systemRgb));
  auto notOffered = [](void* host, SExtensionServerRecord&) {
    char buffer[8] = "UNTOUCH";
    int32_t size = 99;
    EXPECT_EQ(RunService<ReadProfile>(6)(buffer, &size, host, 8), 0);
    EXPECT_EQ(size, 0);
    EXPECT_STREQ(buffer, "UNTOUCH");
    size = 99;
    EXPECT_EQ(RunService<GetInt>(9)(&size, host), 0);
    EXPECT_EQ(size, 0);
  };
  ExportWith(notOffered, 0, 0, settings);
  auto offered = [expectedSize](void* host, SExtensionServerRecord&) {
    int32_t size = 0;
    EXPECT_EQ(RunService<GetInt>(7)(&size, host), 0);
    EXPECT_EQ(size, expectedSize);
    std::vector<char> buffer(static_cast<size_t>(expectedSize));
    EXPECT_EQ(RunService<ReadProfile>(6)(buffer.data(), &size, host, expectedSize - 1), -1);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(RunService<ReadProfile>(6)(buffer.data(), &size, host, expectedSize), 0);
    EXPECT_EQ(size, expectedSize);
    EXPECT_EQ(std::memcmp(buffer.data() + 36, "acsp", 4), 0);
    EXPECT_EQ(RunService<GetInt>(9)(&size, host), 0);
    EXPECT_GT(size, 0);
  };
  ExportWith(offered, 0, 1, settings);
}
