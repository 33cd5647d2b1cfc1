// Any byte string as a document file whose "Layer" and "ModelData3D" rows are read as the
// layer manager reads them: each layer is created from its row, then its model data are
// read. A bad file is refused with a QVException or reads as fewer layers; a loaded folder
// never keeps the content bit, and only colour pixels keep the alpha lock.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "FuzzElement.h"
#include "FuzzTemporaryFile.h"
#include "db/QVDB.h"
#include "db/QVDBTable.h"
#include "db/QVElementScheme.h"
#include "db/QVElementSchemeArray.h"
#include "document/layer/QVLayer.h"
#include "foundation/QVException.h"
#include "foundation/swap/QVSwapCompressedMemoryAllocator.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenStorage.h"
#include "raster/layerparams/QVProjectParameterManager.h"

namespace {

using namespace Quivane;

void Check(const QVLayer& layer) {
  if (layer.IsFolder() && layer.TestLayerType(0x1)) std::abort();
  if (layer.IsLockFlag10() && !(layer.TestLayerType(0x1) && (layer.GetPixelFormat() & 0x70))) std::abort();
  if (layer.GetChangeCount() != 0) std::abort();
}

void ReadLayers(const std::string& path) {
  auto schemes = QVElementSchemeArray::Create();
  auto projectScheme = schemes->FindOrCreate(QVString("Project"), 0x1);
  auto canvasScheme = schemes->FindOrCreate(QVString("Canvas"), 0x2);
  canvasScheme->SetOwnerFlags(0x1);
  QVVOffscreenStorage::DefineSchemes(*schemes);
  const std::shared_ptr<QVElementScheme> layerScheme = QVLayer::RegisterScheme(schemes);

  QVDB db;
  db.Open(QVDB::kSQLiteDriverTag, QVString(path.c_str()), false);
  schemes->LoadSchemes(db);
  auto project = FuzzElement::Create(projectScheme, nullptr, 1);
  auto canvas = FuzzElement::Create(canvasScheme, project, 1);
  QVDBTable table;
  table.Bind(db, QVString("Layer"));
  for (int32_t index = 1; index <= 4; ++index) {
    uint32_t next = 0, first = 0;
    QVLayer::Pointer layer;
    try {
      layer = QVLayer::CreateFromRow(db, table, canvas, layerScheme, index, next, first);
    } catch (const std::out_of_range&) {
      // A linked mip-map without levels stops the load (the caller drops the document).
      continue;
    }
    if (!layer) continue;
    Check(*layer);
    std::vector<std::shared_ptr<QVData>> entries;
    QVLayer::ReadModelData(*layer, db, entries);
  }
  db.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int initialized = [] {
    const int result = InitializeSwapMemory();
    if (result == 1) std::atexit(TerminateSwapMemory);
    // No layer kinds: their blocks are read by none.
    QVProjectParameterManager::Create();
    return result;
  }();
  if (initialized != 1 || size > (1u << 20)) return 0;
  // Damaged databases, rows, images and model data are refused with the framework's exception.
  ReadThroughTemporaryFile("layer-rows", data, size, ReadLayers);
  return 0;
}
