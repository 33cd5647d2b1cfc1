#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "appcore/plugins/QVCanvasInterface.h"
#include "appcore/plugins/QVColorSettings.h"
#include "appcore/plugins/QVExtensionModule.h"
#include "appcore/plugins/QVLayerInterface.h"
#include "appcore/plugins/QVLayerModelInterface.h"
#include "appcore/plugins/QVPlugInProperty.h"
#include "raster/QVVOffscreen.h"

namespace QuivanePlugInTests {

class FakeLayer : public Quivane::QVLayerInterface {
 public:
  std::shared_ptr<Quivane::QVVOffscreen> GetRenderOffscreen() const override { return image; }
  void SetStoreValue(int32_t key, int32_t value) override { store[key] = value; }
  uint32_t IsFolder() const override { return folder ? 1 : 0; }
  bool AddChild(const std::shared_ptr<Quivane::QVLayerInterface>& child) override {
    return InsertChild(child, static_cast<int32_t>(children.size()));
  }
  bool InsertChild(const std::shared_ptr<Quivane::QVLayerInterface>& child, int32_t index) override {
    if (!folder || locked || index < 0 || static_cast<size_t>(index) > children.size()) return false;
    children.insert(children.begin() + index, child);
    return true;
  }
  void SetName(const Quivane::QVString& text) override { name = text; }
  std::optional<int32_t> GetParameterBlockValue(int32_t block) const override {
    auto found = blockValues.find(block);
    return found != blockValues.end() ? std::optional<int32_t>(found->second) : std::nullopt;
  }
  void SetParameterBlockRecord(int32_t block, int32_t key, std::vector<uint8_t> record) override {
    records[{block, key}] = std::move(record);
    ++recordedChanges;
  }

  std::shared_ptr<Quivane::QVVOffscreen> image;
  std::map<int32_t, int32_t> store;
  bool folder = false;
  bool locked = false;
  std::vector<std::shared_ptr<Quivane::QVLayerInterface>> children;
  Quivane::QVString name;
  std::map<int32_t, int32_t> blockValues;
  std::map<std::pair<int32_t, int32_t>, std::vector<uint8_t>> records;
  int32_t recordedChanges = 0;
};

class FakeLayerModel : public Quivane::QVLayerModelInterface {
 public:
  int32_t GetLayerCount() const override { return static_cast<int32_t>(layers.size()); }
  std::shared_ptr<Quivane::QVLayerInterface> GetLayer(int32_t index) const override {
    return index >= 0 && index < GetLayerCount() ? layers[static_cast<size_t>(index)] : nullptr;
  }
  std::shared_ptr<Quivane::QVVOffscreen> GetCompositeOffscreen() const override { return composite; }
  std::vector<std::shared_ptr<FakeLayer>> layers;
  std::shared_ptr<Quivane::QVVOffscreen> composite;
};

inline std::shared_ptr<Quivane::QVVOffscreen> MakeImage(uint32_t width, uint32_t height) {
  Quivane::QVVOffscreen::Pointer image = Quivane::QVVOffscreen::CreateShared();
  image->SetupFourChannel(width, height, 1);
  return image;
}

class FakeCanvas : public Quivane::QVCanvasInterface {
 public:
  FakeCanvas() {
    model->layers = {std::make_shared<FakeLayer>(), std::make_shared<FakeLayer>()};
    model->composite = MakeImage(40, 30);
    current = model->layers[1];
  }
  int32_t GetWidthPixels() const override {
    if (throwOnSize) throw std::runtime_error("size");
    return 40;
  }
  int32_t GetHeightPixels() const override { return 30; }
  double GetResolution() const override { return 350.0; }
  void UpdateComposite(int32_t fullDetail) override { compositeUpdates.push_back(fullDetail); }
  std::shared_ptr<Quivane::QVLayerModelInterface> GetLayerModel() const override { return model; }
  std::shared_ptr<Quivane::QVLayerInterface> GetCurrentLayer() const override { return current; }
  std::shared_ptr<Quivane::QVColorSettings> GetColorSettings() const override { return nullptr; }
  std::shared_ptr<Quivane::QVLayerInterface> CreateLayer(int32_t layerType, int32_t kind) override {
    createdLayers.push_back({layerType, kind});
    if (refuseLayers) return nullptr;
    auto layer = std::make_shared<FakeLayer>();
    layer->blockValues[700] = 1;
    return layer;
  }

  std::shared_ptr<FakeLayerModel> model = std::make_shared<FakeLayerModel>();
  std::shared_ptr<FakeLayer> current;
  std::vector<int32_t> compositeUpdates;
  bool throwOnSize = false;
  std::vector<std::pair<int32_t, int32_t>> createdLayers;
  bool refuseLayers = false;
};

class CountedProperty : public Quivane::QVPlugInProperty {
 public:
  void AddReference() override { ++references; }
  void ReleaseReference() override { --references; }
  void PrepareRun() override { ++preparedRuns; }
  int32_t references = 0;
  int32_t preparedRuns = 0;
};

// An extension module whose entry runs a test's function.
struct STestModuleScript {
  std::function<void(int32_t& result, int32_t selector, Quivane::SExtensionServerRecord& server)> onCall;
  std::vector<int32_t> selectors;
};
inline STestModuleScript& TestModuleScript() {
  static STestModuleScript script;
  return script;
}

extern "C" inline void TestModuleEntry(int32_t* result, void** /*moduleData*/, int32_t selector,
                                       Quivane::SExtensionServerRecord* server, void* /*reserved*/) {
  TestModuleScript().selectors.push_back(selector);
  if (TestModuleScript().onCall) TestModuleScript().onCall(*result, selector, *server);
}

inline std::shared_ptr<Quivane::QVExtensionModule> MakeTestModule(uint32_t sort, const char* identifier) {
  return std::make_shared<Quivane::QVExtensionModule>(Quivane::QVString("\\plugins\\test.so"), nullptr,
                                                      &TestModuleEntry, sort, Quivane::QVString(identifier));
}

}  // namespace QuivanePlugInTests
