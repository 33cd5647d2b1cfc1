// Hands plug-in levels and curves records made of the input (zero-padded or cut to size) to
// a new adjustment layer through the adjustment suite's entries, read from its table as a
// plug-in reads them. The layer must receive levels values that are the low 16 bits of the
// plug-in's, and curves that each keep between two and 32 points.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "appcore/plugins/AdjustmentLayerServices.h"
#include "appcore/plugins/AdjustmentRecords.h"
#include "appcore/plugins/QVFilterLayerUtility.h"
#include "appcore/plugins/tests/AdjustmentSuiteEntries.h"
#include "appcore/plugins/tests/ExtensionTestSupport.h"

using namespace Quivane;
using QuivanePlugInTests::CreateLayerEntry;
using QuivanePlugInTests::EntryAt;
using QuivanePlugInTests::FakeCanvas;
using QuivanePlugInTests::FakeLayer;
using QuivanePlugInTests::SetRecordEntry;

namespace {

constexpr size_t kCreateLayerOffset = 4;
constexpr size_t kSetLevelsOffset = 44;
constexpr size_t kSetCurvesOffset = 52;

// The folder plug-ins add their adjustment layers to, in a document that makes them.
struct Document {
  Document() {
    folder->folder = true;
    folderHandle = MakePlugInLayerHandle(folder, canvas);
  }
  std::shared_ptr<FakeCanvas> canvas = std::make_shared<FakeCanvas>();
  std::shared_ptr<FakeLayer> folder = std::make_shared<FakeLayer>();
  void* folderHandle = nullptr;
};

const std::vector<uint8_t>& StoredRecord(FakeLayer& layer) {
  return layer
      .records[{QVFilterLayerUtility::kFilterParameterBlock, QVFilterLayerUtility::kAdjustmentParameterKey}];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Document document;
  std::vector<uint8_t> record(kPlugInCurvesBytes, 0);
  std::memcpy(record.data(), data, size < record.size() ? size : record.size());

  void* layerHandle = EntryAt<CreateLayerEntry>(kCreateLayerOffset)(document.folderHandle, -1, 0, nullptr, 0);
  if (layerHandle == nullptr || document.folder->children.size() != 1) std::abort();
  const auto layer = std::static_pointer_cast<FakeLayer>(document.folder->children.back());
  document.folder->children.clear();

  EntryAt<SetRecordEntry>(kSetLevelsOffset)(layerHandle, record.data());
  const std::vector<uint8_t>& levels = StoredRecord(*layer);
  if (levels.size() != sizeof(SAdjustmentLevels::records)) std::abort();
  int32_t first = 0;
  std::memcpy(&first, record.data(), 4);
  uint16_t storedFirst = 0;
  std::memcpy(&storedFirst, levels.data(), 2);
  if (storedFirst != static_cast<uint16_t>(first)) std::abort();

  EntryAt<SetRecordEntry>(kSetCurvesOffset)(layerHandle, record.data());
  const std::vector<uint8_t>& curves = StoredRecord(*layer);
  if (curves.size() != sizeof(SAdjustmentCurves::curves)) std::abort();
  for (size_t i = 0; i < 32; ++i) {
    uint16_t count = 0;
    std::memcpy(&count, curves.data() + i * sizeof(SAdjustmentCurves::SCurve), 2);
    if (count < 2 || count > 32) std::abort();
  }
  if (layer->recordedChanges != 2) std::abort();
  ReleasePlugInLayerHandle(layerHandle);
  return 0;
}
