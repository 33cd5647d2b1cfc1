// A row handle remembers which columns exist between batches; dropping the table must make
// it forget them, so a read of a column that went with the table reports it unknown.
#include <gtest/gtest.h>

#include "db/QVDB.h"
#include "db/QVDBTable.h"
#include "db/QVDBTableRow.h"

namespace Quivane {
namespace {

TEST(QVDBKnownColumnTest, DroppedTableColumnsAreUnknownToAReusedRowHandle) {
  QVDB db;
  db.OpenMemory(false);
  const QVString name(u"Layer");
  const QVString column(u"Opacity");
  QVDBTableRow row;
  {
    QVDBTable table;
    db.CreateTable(table, name);
    table.InsertRow(row);
    row.Send(column, QVDBVariant(7));
    ASSERT_TRUE(row.ExecuteSend());
    int value = 0;
    row.ClearRequests();
    row.Recv(column, QVDBRecvVariant(&value));
    ASSERT_TRUE(row.ExecuteRecv());
    EXPECT_EQ(value, 7);
  }
  db.DropTable(name);
  QVDBTable table;
  db.CreateTable(table, name);
  QVDBTableRow inserted;
  table.InsertRow(inserted);
  ASSERT_TRUE(table.GetFirstRow(row));
  int value = 0;
  row.Recv(column, QVDBRecvVariant(&value));
  EXPECT_FALSE(row.ExecuteRecv());
  EXPECT_EQ(row.GetRecvResult(column), kBindingUnknownColumn);
  // Writing adds the column again, and the same handle then reads it.
  row.ClearRequests();
  row.Send(column, QVDBVariant(9));
  ASSERT_TRUE(row.ExecuteSend());
  row.ClearRequests();
  row.Recv(column, QVDBRecvVariant(&value));
  ASSERT_TRUE(row.ExecuteRecv());
  EXPECT_EQ(value, 9);
}

}  // namespace
}  // namespace Quivane
