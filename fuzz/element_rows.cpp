// Element rows read from a database file: the bytes become a file that is opened, whose
// schemes are loaded and whose element rows (with their undeclared columns and linked
// children) are loaded as a document would.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "FuzzElement.h"
#include "FuzzTemporaryFile.h"
#include "db/QVDB.h"
#include "db/QVDBTable.h"
#include "db/QVDBTableRow.h"
#include "db/QVElementScheme.h"
#include "db/QVElementSchemeArray.h"
#include "foundation/QVException.h"

namespace {

using namespace Quivane;

void LoadDocument(const std::string& path) {
  auto schemes = QVElementSchemeArray::Create();
  auto projectScheme = schemes->FindOrCreate(QVString("Project"), 0x1);
  auto canvasScheme = schemes->FindOrCreate(QVString("Canvas"), 0x2);
  canvasScheme->SetOwnerFlags(0x1);
  auto layerScheme = schemes->FindOrCreate(QVString("Layer"), 0x4);
  layerScheme->SetOwnerFlags(0x3);
  layerScheme->AddParameter(QVString("LayerName"), 3);

  QVDB db;
  db.Open(QVDB::kSQLiteDriverTag, QVString(path.c_str()), false);
  schemes->LoadSchemes(db);
  auto project = FuzzElement::Create(projectScheme, nullptr, 1);
  auto canvas = FuzzElement::Create(canvasScheme, project, 1);
  // The first rows of the element tables a document reads, each under the canvas.
  for (const char* name : {"Layer", "Canvas", "Offscreen", "Item"}) {
    auto scheme = schemes->Find(QVString(name));
    if (!scheme || !db.IsTableExist(scheme->GetTableName())) continue;
    QVDBTable table;
    table.Bind(db, scheme->GetTableName());
    for (int32_t index = 1; index <= 8; ++index) {
      QVDBTableRow row;
      if (!SelectElementRow(table, row, scheme, index, canvas.get())) continue;
      auto element = FuzzElement::Create(scheme, canvas, index);
      QVString layerName;
      if (scheme == layerScheme) row.Recv(QVString("LayerName"), QVDBRecvVariant(&layerName));
      element->LoadColumns(db, table, row, false);
    }
  }
  db.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // QVDBException and the element readers' code 1 are the expected answers to bad files.
  ReadThroughTemporaryFile("element-rows", data, size, LoadDocument);
  return 0;
}
