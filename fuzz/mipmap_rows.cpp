// The "Mipmap" and "MipmapInfo" rows of a document file read as a layer reads its mip-maps:
// the bytes become a file whose first mip-map rows are read with their levels. A bad file
// is refused with a QVException or reads as fewer levels; every level read has its image,
// at most 9 levels come back, and each reduced level is a halving of the one above.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "FuzzElement.h"
#include "FuzzTemporaryFile.h"
#include "db/QVDB.h"
#include "db/QVElementScheme.h"
#include "db/QVElementSchemeArray.h"
#include "foundation/QVException.h"
#include "foundation/swap/QVSwapCompressedMemoryAllocator.h"
#include "raster/QVVOffscreenStorage.h"
#include "raster/mipmap/QVMipmap.h"

namespace {

using namespace Quivane;

void Check(const QVMipmap& mipmap) {
  if (mipmap.GetLevelCount() > GetMaxMipmapLevel() + 1) std::abort();
  for (int32_t level = 0; level < mipmap.GetLevelCount(); ++level) {
    const QVVOffscreen::Pointer image = mipmap.GetLevelOffscreen(level);
    if (!image) std::abort();
    if (level == 0) continue;
    const QVVOffscreen::Pointer above = mipmap.GetLevelOffscreen(level - 1);
    if (image->GetWidth() != above->GetWidth() / 2 || image->GetHeight() != above->GetHeight() / 2 ||
        image->GetPixelFormat() != above->GetPixelFormat()) {
      std::abort();
    }
  }
}

void ReadMipmaps(const std::string& path) {
  auto schemes = QVElementSchemeArray::Create();
  auto projectScheme = schemes->FindOrCreate(QVString("Project"), 0x1);
  auto canvasScheme = schemes->FindOrCreate(QVString("Canvas"), 0x2);
  canvasScheme->SetOwnerFlags(0x1);
  auto layerScheme = schemes->FindOrCreate(QVString("Layer"), 0x4);
  layerScheme->SetOwnerFlags(0x3);
  QVVOffscreenStorage::DefineSchemes(*schemes);
  QVMipmap::RegisterScheme(schemes);

  QVDB db;
  db.Open(QVDB::kSQLiteDriverTag, QVString(path.c_str()), false);
  schemes->LoadSchemes(db);
  auto project = FuzzElement::Create(projectScheme, nullptr, 1);
  auto canvas = FuzzElement::Create(canvasScheme, project, 1);
  for (int32_t layerIndex = 1; layerIndex <= 2; ++layerIndex) {
    auto layer = FuzzElement::Create(layerScheme, canvas, layerIndex);
    for (int32_t index = 1; index <= 4; ++index) {
      const QVMipmap::Pointer mipmap = QVMipmap::Read(db, layer, index);
      if (mipmap) Check(*mipmap);
    }
  }
  db.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int initialized = [] {
    const int result = InitializeSwapMemory();
    if (result == 1) std::atexit(TerminateSwapMemory);
    return result;
  }();
  if (initialized != 1 || size > (1u << 20)) return 0;
  // Damaged databases, rows and images are refused with the framework's exception.
  ReadThroughTemporaryFile("mipmap-rows", data, size, ReadMipmaps);
  return 0;
}
