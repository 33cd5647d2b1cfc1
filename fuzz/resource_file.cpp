// Any byte string read as a resource file: strings, images, pieces, cursors, command
// references, the module-information reference and the records of every structured kind of
// the first groups are read, and each record's fields and nested records are walked. Damaged data
// may raise the framework's exception with code 1 (malformed) or 2 (missing entry), never
// anything else, and no count in the file may make the reader allocate beyond its bytes.
// The seeds come from the resource writer.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "appcore/SPoint.h"
#include "appcore/SRect.h"
#include "appcore/SSize.h"
#include "appcore/menu/QVMenu.h"
#include "appcore/resources/QVImportResourceStream.h"
#include "appcore/resources/QVPiece.h"
#include "appcore/resources/QVResource.h"
#include "foundation/QVException.h"
#include "foundation/QVFilePath.h"
#include "foundation/QVIdentifierRegistry.h"
#include "foundation/QVImportStream.h"
#include "raster/QVRGBColor.h"

using namespace Quivane;

namespace {

constexpr uint32_t kGroups = 4;
constexpr uint32_t kItems = 4;
// Nested records may overlap, so a walk could revisit the same bytes without end: it
// stops after this many records.
constexpr int kRecordBudget = 2000;

void Tolerate(const std::function<void()>& action) {
  try {
    action();
  } catch (const QVException& e) {
    if (e.GetCode() != 1 && e.GetCode() != 2) std::abort();
  }
}

void Walk(QVImportResourceStream& record, int& budget) {
  if (--budget < 0) return;
  int32_t count = record.GetFieldCount();
  for (int32_t position = 0; position < count && position < 32; ++position) {
    SPoint point;
    SSize size;
    SRect rect;
    QVRGBColor color;
    QVString text;
    record.ReadInt32(position);
    record.ReadID(position);
    record.ReadInt64(position);
    record.ReadUInt16(position);
    record.ReadPoint(position, point);
    record.ReadSize(position, size);
    record.ReadRect(position, rect);
    record.ReadColor(position, color);
    Tolerate([&] { record.ReadText(position, text); });
    if (record.GetFieldType(position) == 1) {
      QVImportResourceStream nested(position, record);
      Walk(nested, budget);
    }
  }
}

// The resource reads a file, so each input is written to one file of this process,
// removed when the process ends.
struct SInputFile {
  std::string path =
      (std::filesystem::temp_directory_path() / ("fuzz-resource-file-" + std::to_string(::getpid())))
          .string();
  ~SInputFile() { std::remove(path.c_str()); }
};

const std::string& InputPath() {
  static const SInputFile file;
  return file.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  static const bool registry = (QVIdentifierRegistry::Create(), true);
  (void)registry;
  std::ofstream(InputPath(), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  QVString path;
  FromSystemPath(path, InputPath());
  auto resource = std::make_shared<QVResource>(path);
  QVResource::SetMenuReader([](QVImportResourceStream& record, const QVResource::Pointer& owner) {
    return QVMenu::ReadFromResource(record, owner);
  });
  QVResource::SetImageDecoder([](QVImportStream& stream, int64_t position, int32_t length) {
    if (position + length > stream.GetLength()) std::abort();
    return std::shared_ptr<QVVOffscreen>();
  });

  for (uint32_t group = 0; group < kGroups; ++group) {
    for (uint32_t item = 0; item < kItems; ++item) {
      QVString text;
      Tolerate([&] { QVResource::GetString(text, (group << 16) | item, resource); });
      Tolerate([&] { QVResource::GetImage((group << 16) | item, resource); });
      QVPiece piece;
      Tolerate([&] { QVResource::GetPiece(piece, (group << 16) | item, resource); });
      Tolerate([&] { QVResource::GetCursor((group << 16) | item, resource); });
      Tolerate([&] { QVResource::GetMenu((group << 16) | item, resource); });
    }
    for (uint32_t kind : {2u, 4u, 5u, 7u, 8u, 9u, 10u}) {
      int budget = kRecordBudget;
      Tolerate([&] {
        QVResource::ForEachRecord(kind, group, resource,
                                  [&](uint32_t, QVImportResourceStream& record) { Walk(record, budget); });
      });
    }
  }
  for (uint32_t reference = 0; reference < 4; ++reference) {
    Tolerate([&] { QVResource::GetCommandID(reference, resource); });
  }
  Tolerate([&] { QVResource::GetModuleInfoReference(resource); });
  return 0;
}
