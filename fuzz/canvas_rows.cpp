// Any byte string as a document file whose "Canvas" rows are opened completely, as a page is
// when it is edited: the row with its colour profiles and adjustment, then the layer tree by
// its chain indexes. A bad file is refused with a QVException or leaves the canvas with its
// row only; a canvas at the complete level has its whole tree and counts as unchanged.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "FuzzElement.h"
#include "FuzzTemporaryFile.h"
#include "appcore/QVApplicationFolderRegistry.h"
#include "color/ColorWorkFolder.h"
#include "db/QVDB.h"
#include "db/QVDBTable.h"
#include "db/QVElementScheme.h"
#include "db/QVElementSchemeArray.h"
#include "document/canvas/QVCanvas.h"
#include "document/canvas/QVLayerManager.h"
#include "foundation/QVIdentifierRegistry.h"
#include "foundation/swap/QVSwapCompressedMemoryAllocator.h"
#include "raster/QVVOffscreenStorage.h"
#include "raster/layerparams/QVProjectParameterManager.h"

namespace {

using namespace Quivane;

void Check(const QVCanvas& canvas) {
  if (canvas.GetChangeCount() != 0) std::abort();
  const bool complete = canvas.GetLoadLevel() == 3;
  if (complete != (canvas.GetLayerManager() != nullptr)) std::abort();
  if (complete && !canvas.GetLayerManager()->GetRootFolder()) std::abort();
  if (complete && canvas.CountLayers() < 0) std::abort();
}

void OpenCanvases(const std::string& path) {
  auto schemes = QVElementSchemeArray::Create();
  auto projectScheme = schemes->FindOrCreate(QVString("Project"), 0x1);
  QVVOffscreenStorage::DefineSchemes(*schemes);
  const std::shared_ptr<QVElementScheme> canvasScheme = QVCanvas::RegisterScheme(schemes);

  QVDB db;
  db.Open(QVDB::kSQLiteDriverTag, QVString(path.c_str()), false);
  schemes->LoadSchemes(db);
  auto project = FuzzElement::Create(projectScheme, nullptr, 1);
  QVDBTable table;
  table.Bind(db, QVString("Canvas"));
  for (int32_t index = 1; index <= 3; ++index) {
    QVCanvas::Pointer canvas;
    try {
      canvas = QVCanvas::Open(db, table, project, nullptr, canvasScheme, index, 3, nullptr, 0);
    } catch (const std::out_of_range&) {
      // A linked mip-map without levels stops the load (the caller drops the document).
      continue;
    }
    if (canvas) Check(*canvas);
  }
  db.Close();
}

std::string& WorkParent() {
  static std::string folder;
  return folder;
}

// The temporary profiles a read writes go to a folder of this process's own, removed at exit.
bool RegisterWorkFolder() {
  char pattern[] = "/tmp/fuzz-canvas-rows-XXXXXX";
  const char* folder = mkdtemp(pattern);
  if (!folder) return false;
  WorkParent() = folder;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(WorkParent(), ignored);
  });
  QVIdentifierRegistry::Create();
  CreateApplicationFolderRegistry();
  RegisterColorWorkFolder(QVString(folder));
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int initialized = [] {
    const int result = InitializeSwapMemory();
    if (result == 1) std::atexit(TerminateSwapMemory);
    // No layer kinds: their blocks are read by none.
    QVProjectParameterManager::Create();
    return result == 1 && RegisterWorkFolder() ? 1 : 0;
  }();
  if (initialized != 1 || size > (1u << 20)) return 0;
  // Damaged databases, rows, profiles and trees are refused with the framework's exception.
  ReadThroughTemporaryFile("canvas-rows", data, size, OpenCanvases);
  CleanColorWorkFolder();
  return 0;
}
