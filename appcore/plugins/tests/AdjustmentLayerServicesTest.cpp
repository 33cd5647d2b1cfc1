#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "appcore/plugins/AdjustmentLayerServices.h"
#include "appcore/plugins/FilePlugInServices.h"
#include "appcore/plugins/tests/AdjustmentSuiteEntries.h"
#include "appcore/plugins/tests/ExtensionTestSupport.h"

namespace Quivane {
namespace {

using QuivanePlugInTests::CreateLayerEntry;
using QuivanePlugInTests::EntryAt;
using QuivanePlugInTests::FakeCanvas;
using QuivanePlugInTests::FakeLayer;
using QuivanePlugInTests::SetRecordEntry;

using SetTwoDoublesEntry = void (*)(void*, double, double);
using SetThreeDoublesEntry = void (*)(void*, double, double, double);
using SetIntEntry = void (*)(void*, int32_t);
using SetNineEntry = void (*)(void*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                              int32_t);

int32_t Int32At(const std::vector<uint8_t>& record, size_t at) {
  int32_t value;
  std::memcpy(&value, &record.at(at), 4);
  return value;
}

uint16_t UInt16At(const std::vector<uint8_t>& record, size_t at) {
  uint16_t value;
  std::memcpy(&value, &record.at(at), 2);
  return value;
}

struct AdjustmentLayerServicesTest : ::testing::Test {
  AdjustmentLayerServicesTest() {
    layer->blockValues[700] = 1;
    folder->folder = true;
    folder->children = {std::make_shared<FakeLayer>(), std::make_shared<FakeLayer>()};
    layerHandle = MakePlugInLayerHandle(layer, canvas);
    folderHandle = MakePlugInLayerHandle(folder, canvas);
  }
  ~AdjustmentLayerServicesTest() override {
    ReleasePlugInLayerHandle(layerHandle);
    ReleasePlugInLayerHandle(folderHandle);
  }
  const std::vector<uint8_t>& Record() { return layer->records[{700, 1}]; }
  void* CreateLayer(int32_t index, int32_t kind, const char16_t* name = nullptr, int32_t length = 0) {
    return EntryAt<CreateLayerEntry>(4)(folderHandle, index, kind, name, length);
  }

  std::shared_ptr<FakeCanvas> canvas = std::make_shared<FakeCanvas>();
  std::shared_ptr<FakeLayer> layer = std::make_shared<FakeLayer>();
  std::shared_ptr<FakeLayer> folder = std::make_shared<FakeLayer>();
  void* layerHandle;
  void* folderHandle;
};

TEST_F(AdjustmentLayerServicesTest, TableIsSixtyEightPackedBytesAndTheLayerTablePointsAtIt) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(GetAdjustmentLayerSuite());
  uint32_t size;
  std::memcpy(&size, bytes, 4);
  EXPECT_EQ(size, 68u);
  for (size_t offset = 4; offset <= 60; offset += 8) EXPECT_NE(EntryAt<void*>(offset), nullptr) << offset;
  const auto* layerTable = reinterpret_cast<const uint8_t*>(GetFilePlugInServiceTables().layer);
  const void* pointed;
  std::memcpy(&pointed, layerTable + 324, sizeof(pointed));
  EXPECT_EQ(pointed, GetAdjustmentLayerSuite());
}

TEST_F(AdjustmentLayerServicesTest, SettersRoundAndStoreTheRecordWithTheChangeRecorded) {
  EntryAt<SetTwoDoublesEntry>(12)(layerHandle, -0.5, 0.125);
  ASSERT_EQ(Record().size(), 8u);
  EXPECT_EQ(Int32At(Record(), 0), -50);
  EXPECT_EQ(Int32At(Record(), 4), 13);
  EXPECT_EQ(layer->recordedChanges, 1);

  EntryAt<SetThreeDoublesEntry>(20)(layerHandle, 0.5, -0.255, 1.0);
  ASSERT_EQ(Record().size(), 12u);
  EXPECT_EQ(Int32At(Record(), 0), 90);
  EXPECT_EQ(Int32At(Record(), 4), -26);
  EXPECT_EQ(Int32At(Record(), 8), 100);

  EntryAt<SetIntEntry>(28)(layerHandle, 7);
  EXPECT_EQ(Record(), std::vector<uint8_t>({7, 0, 0, 0}));
  EntryAt<SetIntEntry>(36)(layerHandle, 200);
  EXPECT_EQ(Record(), std::vector<uint8_t>({200, 0, 0, 0}));

  EntryAt<SetNineEntry>(60)(layerHandle, 1, 2, 3, 4, 5, 6, 7, 8, -9);
  ASSERT_EQ(Record().size(), 36u);
  EXPECT_EQ(Int32At(Record(), 0), 1);
  EXPECT_EQ(Int32At(Record(), 32), -9);
  EXPECT_EQ(layer->recordedChanges, 5);
}

TEST_F(AdjustmentLayerServicesTest, LevelsAndCurvesReachTheLayerConverted) {
  std::vector<uint8_t> levels(32 * 5 * 4, 0);
  const int32_t inputGrey = 0x12345;
  std::memcpy(&levels[4], &inputGrey, 4);
  EntryAt<SetRecordEntry>(44)(layerHandle, levels.data());
  ASSERT_EQ(Record().size(), 320u);
  EXPECT_EQ(UInt16At(Record(), 2), 0x2345);
  EXPECT_EQ(UInt16At(Record(), 4), 0);

  std::vector<uint8_t> curves(32 * 260, 0);
  const int32_t one = 1, forty = 40, point = 0x10007;
  std::memcpy(&curves[3 * 260 + 256], &one, 4);
  std::memcpy(&curves[4 * 260 + 256], &forty, 4);
  std::memcpy(&curves[4 * 260 + 31 * 8], &point, 4);
  EntryAt<SetRecordEntry>(52)(layerHandle, curves.data());
  ASSERT_EQ(Record().size(), 32u * 130);
  // Curve 3 keeps its identity line: two points, the second at full scale.
  EXPECT_EQ(UInt16At(Record(), 3 * 130), 2);
  EXPECT_EQ(UInt16At(Record(), 3 * 130 + 2 + 4), 0xFFFF);
  EXPECT_EQ(UInt16At(Record(), 4 * 130), 32);
  EXPECT_EQ(UInt16At(Record(), 4 * 130 + 2 + 31 * 4), 7);
}

TEST_F(AdjustmentLayerServicesTest, LayersWithoutTheActiveBlockAndUnknownHandlesAreLeftAlone) {
  layer->blockValues[700] = 0;
  EntryAt<SetIntEntry>(28)(layerHandle, 7);
  layer->blockValues.clear();
  EntryAt<SetIntEntry>(28)(layerHandle, 7);
  FakeLayer unregistered;
  EntryAt<SetIntEntry>(28)(&unregistered, 7);
  EntryAt<SetIntEntry>(28)(nullptr, 7);
  EntryAt<SetRecordEntry>(44)(layerHandle, nullptr);
  EXPECT_TRUE(layer->records.empty());
  EXPECT_EQ(layer->recordedChanges, 0);
}

TEST_F(AdjustmentLayerServicesTest, CreateLayerAppendsInsertsAndRefusesPastTheEnd) {
  void* appended = CreateLayer(-1, 3);
  ASSERT_NE(appended, nullptr);
  ASSERT_EQ(folder->children.size(), 3u);
  void* last = CreateLayer(3, 4);
  ASSERT_NE(last, nullptr);
  ASSERT_EQ(folder->children.size(), 4u);
  EXPECT_EQ(CreateLayer(5, 4), nullptr);
  EXPECT_EQ(folder->children.size(), 4u);

  // The new handles reach the new layers, which the folder holds in order.
  EXPECT_EQ(folder->children[3], folder->children.back());
  EntryAt<SetIntEntry>(36)(last, 9);
  auto* lastLayer = static_cast<FakeLayer*>(folder->children[3].get());
  const std::vector<uint8_t> threshold = lastLayer->records[{700, 1}];
  EXPECT_EQ(threshold, std::vector<uint8_t>({9, 0, 0, 0}));
  EXPECT_EQ(static_cast<FakeLayer*>(folder->children[2].get())->recordedChanges, 0);
  ReleasePlugInLayerHandle(appended);
  ReleasePlugInLayerHandle(last);
}

TEST_F(AdjustmentLayerServicesTest, CreateLayerPassesKnownKindsAndMakesOthersZero) {
  struct SCase {
    int32_t kind;
    int32_t expected;
  };
  for (const SCase c : {SCase{1, 1}, {10, 10}, {0, 0}, {11, 0}, {-1, 0}}) {
    canvas->createdLayers.clear();
    ReleasePlugInLayerHandle(CreateLayer(-1, c.kind));
    ASSERT_EQ(canvas->createdLayers.size(), 1u);
    EXPECT_EQ(canvas->createdLayers[0].first, 33);
    EXPECT_EQ(canvas->createdLayers[0].second, c.expected) << c.kind;
  }
}

TEST_F(AdjustmentLayerServicesTest, CreateLayerNamesOnlyWithAUsableLength) {
  const char16_t name[] = u"Tone";
  ReleasePlugInLayerHandle(CreateLayer(-1, 1, name, 3));
  EXPECT_EQ(static_cast<FakeLayer*>(folder->children.back().get())->name, QVString(u"Ton"));
  ReleasePlugInLayerHandle(CreateLayer(-1, 1, name, -2));
  EXPECT_TRUE(static_cast<FakeLayer*>(folder->children.back().get())->name.GetLength() == 0);
}

TEST_F(AdjustmentLayerServicesTest, CreateLayerFailsWithoutAFolderALayerOrACanvas) {
  EXPECT_EQ(EntryAt<CreateLayerEntry>(4)(layerHandle, -1, 1, nullptr, 0), nullptr);
  EXPECT_EQ(EntryAt<CreateLayerEntry>(4)(nullptr, -1, 1, nullptr, 0), nullptr);
  folder->locked = true;
  EXPECT_EQ(CreateLayer(-1, 1), nullptr);
  folder->locked = false;
  canvas->refuseLayers = true;
  EXPECT_EQ(CreateLayer(-1, 1), nullptr);
  canvas.reset();
  EXPECT_EQ(CreateLayer(-1, 1), nullptr);
  EXPECT_EQ(folder->children.size(), 2u);
}

TEST_F(AdjustmentLayerServicesTest, TheWrapperReleaseEntryDeletesLayerHandles) {
  using ReleaseEntry = void (*)(void*);
  ReleaseEntry release;
  const auto* streamTable = reinterpret_cast<const uint8_t*>(GetFilePlugInServiceTables().exportStream);
  std::memcpy(&release, streamTable + 12, sizeof(release));
  const long heldBefore = layer.use_count();
  release(layerHandle);
  EXPECT_EQ(layer.use_count(), heldBefore - 1);
  // The handle is gone: the setters no longer reach the layer, and a second release is harmless.
  EntryAt<SetIntEntry>(28)(layerHandle, 7);
  EXPECT_TRUE(layer->records.empty());
  release(layerHandle);
  release(nullptr);
  layerHandle = nullptr;
}

}  // namespace
}  // namespace Quivane
