#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "appcore/plugins/ImportModuleServices.h"
#include "appcore/plugins/QVPlugInString.h"
#include "appcore/plugins/SExtensionImportModuleImportInitializeHost.h"
#include "appcore/plugins/SExtensionImportModuleImportRunHost.h"
#include "appcore/plugins/tests/ExtensionTestSupport.h"

namespace Quivane {
namespace {

using QuivanePlugInTests::CountedProperty;
using QuivanePlugInTests::FakeLayer;

class CountedStream : public QVPlugInImportStream {
 public:
  void AddReference() override { ++references; }
  void ReleaseReference() override { --references; }
  int32_t references = 0;
};

// Plug-ins hand the record back as an opaque pointer to its base.
void* AsHandle(_OrleskPlugInHost& host) { return &host; }

TEST(ImportModuleServicesTest, InitialiseEntriesStoreWhatTheModuleSays) {
  SExtensionImportModuleImportInitializeHost init(QVString("\\plugins\\import.so"));
  QVPlugInString name(QVString("Sketch reader")), extensions(QVString("skt|sk2"));
  EXPECT_EQ(ImportInitHostSetModuleName(AsHandle(init), &name, 1), 0);
  EXPECT_EQ(ImportInitHostSetFileExtensions(AsHandle(init), &extensions), 0);
  EXPECT_EQ(ImportInitHostSetModuleValues(AsHandle(init), 0x1122334455667788u, 9), 0);
  EXPECT_EQ(init.name, QVString("Sketch reader"));
  EXPECT_EQ(init.nameFlag, 1);
  EXPECT_EQ(init.extensions, QVString("skt|sk2"));
  EXPECT_EQ(init.values[0], 0x1122334455667788u);
  EXPECT_EQ(init.values[1], 9u);

  EXPECT_EQ(ImportInitHostSetModuleName(AsHandle(init), nullptr, 0), -1);
  EXPECT_EQ(ImportInitHostSetFileExtensions(AsHandle(init), nullptr), -1);
  EXPECT_EQ(init.name, QVString("Sketch reader"));
}

TEST(ImportModuleServicesTest, SettingThePropertyTwiceStaysBalanced) {
  CountedProperty first, second;
  {
    SExtensionImportModuleImportInitializeHost init(QVString("import.so"));
    EXPECT_EQ(ImportInitHostSetProperty(AsHandle(init), &first), 0);
    EXPECT_EQ(ImportInitHostSetProperty(AsHandle(init), &first), 0);
    EXPECT_EQ(first.references, 1);
    EXPECT_EQ(ImportInitHostSetProperty(AsHandle(init), &second), 0);
    EXPECT_EQ(first.references, 0);
    EXPECT_EQ(second.references, 1);
  }
  EXPECT_EQ(second.references, 0);
}

// Logs reference changes: releasing the old property first could free it when the plug-in
// hands the same one again.
class LoggingProperty : public CountedProperty {
 public:
  void AddReference() override { log.push_back('+'); }
  void ReleaseReference() override { log.push_back('-'); }
  std::string log;
};

TEST(ImportModuleServicesTest, TheSamePropertyIsRetainedBeforeItIsReleased) {
  LoggingProperty property;
  SExtensionImportModuleImportInitializeHost init(QVString("import.so"));
  ASSERT_EQ(ImportInitHostSetProperty(AsHandle(init), &property), 0);
  ASSERT_EQ(ImportInitHostSetProperty(AsHandle(init), &property), 0);
  EXPECT_EQ(property.log, "++-");
}

TEST(ImportModuleServicesTest, RunEntriesAnswerWhatTheRunHolds) {
  CountedProperty property;
  CountedStream stream;
  {
    SExtensionImportModuleImportRunHost run(QVString("import.so"));
    run.SetProperty(&property);
    run.SetImportStream(&stream);
    run.runMode = 514;
    void* out = nullptr;
    EXPECT_EQ(ImportRunHostGetImportStream(&out, AsHandle(run)), 0);
    EXPECT_EQ(out, static_cast<void*>(&stream));
    EXPECT_EQ(ImportRunHostGetProperty(&out, AsHandle(run)), 0);
    EXPECT_EQ(out, static_cast<void*>(&property));
    int32_t mode = 0;
    EXPECT_EQ(ImportRunHostGetRunMode(&mode, AsHandle(run)), 0);
    EXPECT_EQ(mode, 514);
    EXPECT_EQ(ImportRunHostSetProgressTotal(AsHandle(run), 40), 0);
    EXPECT_EQ(ImportRunHostSetProgressDone(AsHandle(run), 12), 0);
    EXPECT_EQ(run.progressTotal, 40);
    EXPECT_EQ(run.progressDone, 12);
    EXPECT_EQ(property.references, 1);
    EXPECT_EQ(stream.references, 1);
  }
  // The run's end releases what it held.
  EXPECT_EQ(property.references, 0);
  EXPECT_EQ(stream.references, 0);
}

TEST(ImportModuleServicesTest, WrongRecordsAndMissingOutputsFailWithNeutralOutputs) {
  SExtensionImportModuleImportInitializeHost init(QVString("import.so"));
  SExtensionImportModuleImportRunHost run(QVString("import.so"));
  int32_t mode = 7;
  EXPECT_EQ(ImportRunHostGetRunMode(&mode, AsHandle(init)), -1);
  EXPECT_EQ(mode, 513);
  void* out = &mode;
  EXPECT_EQ(ImportRunHostGetImportStream(&out, AsHandle(init)), -1);
  EXPECT_EQ(out, nullptr);
  out = &mode;
  // A run without a stream or property has nothing to give.
  EXPECT_EQ(ImportRunHostGetImportStream(&out, AsHandle(run)), -1);
  EXPECT_EQ(out, nullptr);
  out = &mode;
  EXPECT_EQ(ImportRunHostGetProperty(&out, AsHandle(run)), -1);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(ImportRunHostGetRunMode(nullptr, AsHandle(run)), -1);
  EXPECT_EQ(ImportRunHostGetProperty(nullptr, AsHandle(run)), -1);
  EXPECT_EQ(ImportRunHostSetProgressTotal(AsHandle(init), 1), -1);
  EXPECT_EQ(ImportRunHostSetProgressDone(nullptr, 1), -1);
  QVPlugInString name(QVString("x"));
  EXPECT_EQ(ImportInitHostSetModuleName(AsHandle(run), &name, 0), -1);
  EXPECT_EQ(ImportInitHostSetModuleValues(nullptr, 1, 2), -1);
  EXPECT_EQ(ImportInitHostSetProperty(AsHandle(run), nullptr), -1);
}

TEST(ImportModuleServicesTest, CreateLayerGivesAPlugInLayerOrFailsWithNull) {
  SExtensionImportModuleImportRunHost run(QVString("import.so"));
  void* out = &run;
  EXPECT_EQ(ImportRunHostCreateLayer(&out, AsHandle(run), 1), -1);
  EXPECT_EQ(out, nullptr);

  std::vector<int32_t> kinds;
  auto made = std::make_shared<FakeLayer>();
  run.layerFactory = [&](int32_t kind) -> std::shared_ptr<QVLayerInterface> {
    kinds.push_back(kind);
    if (kind == 99) throw std::runtime_error("unknown kind");
    return kind == 0 ? nullptr : made;
  };
  ASSERT_EQ(ImportRunHostCreateLayer(&out, AsHandle(run), 4), 0);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(static_cast<QVPlugInLayer*>(out)->GetLayer(), made);
  for (int32_t refused : {0, 99}) {
    out = &run;
    EXPECT_EQ(ImportRunHostCreateLayer(&out, AsHandle(run), refused), -1);
    EXPECT_EQ(out, nullptr);
  }
  EXPECT_EQ(kinds, std::vector<int32_t>({4, 0, 99}));
  EXPECT_EQ(ImportRunHostCreateLayer(nullptr, AsHandle(run), 4), -1);
}

}  // namespace
}  // namespace Quivane
