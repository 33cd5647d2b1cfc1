#include <gtest/gtest.h>

#include <string>

#include "db/QVDB.h"
#include "db/QVElementScheme.h"
#include "db/QVElementSchemeArray.h"
#include "db/QVParameterScheme.h"
#include "db/images/DefineMipmapInfoScheme.h"
#include "db/tests/DBTestFolder.h"

namespace Quivane {
namespace {

using Testing::DBTestFolder;
using Testing::RunSQLiteShell;

TEST(DefineMipmapInfoSchemeTest, AnEmptyArrayGainsTheOffscreenSchemeWhichTheNewSchemeLinksTo) {
  const auto schemes = QVElementSchemeArray::Create();
  const auto mipmap = DefineMipmapInfoScheme(schemes);
  const auto offscreen = schemes->Find(QVString(u"Offscreen"));
  ASSERT_TRUE(offscreen);
  EXPECT_EQ(schemes->Find(QVString(u"MipmapInfo")), mipmap);
  EXPECT_EQ(mipmap->GetElementType(), 0u);
  EXPECT_EQ(mipmap->GetOwnerFlags(), 7u);

  const char16_t* const names[] = {u"CanvasId", u"LayerId", u"ThisScale", u"Offscreen", u"NextIndex"};
  ASSERT_EQ(mipmap->GetParameterCount(), 5u);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(mipmap->GetParameter(i)->GetLabelName(), QVString(names[i])) << i;
  const auto scale = mipmap->GetParameter(2);
  EXPECT_EQ(scale->GetDataType(), QVParameterScheme::kDataDouble);
  EXPECT_EQ(scale->GetLockType(), 1);
  EXPECT_EQ(mipmap->GetParameter(3)->GetLinkedScheme(), offscreen);
  const auto next = mipmap->GetParameter(4);
  EXPECT_EQ(next->GetDataType(), QVParameterScheme::kDataInteger);
  EXPECT_EQ(next->GetFlag(), 6u);
}

TEST(DefineMipmapInfoSchemeTest, AnExistingOffscreenSchemeIsUsedAsItIs) {
  const auto schemes = QVElementSchemeArray::Create();
  const auto own = schemes->FindOrCreate(QVString(u"Offscreen"), 0);
  const auto mipmap = DefineMipmapInfoScheme(schemes);
  EXPECT_EQ(mipmap->GetParameter(3)->GetLinkedScheme(), own);
  EXPECT_EQ(own->GetParameterCount(), 0u);
}

TEST(DefineMipmapInfoSchemeTest, TheSchemeTablesOfASavedDocumentDescribeTheColumns) {
  DBTestFolder folder;
  const std::string path = folder.File("doc.sqlite");
  const auto schemes = QVElementSchemeArray::Create();
  DefineMipmapInfoScheme(schemes);
  QVDB db;
  db.Open(QVDB::kSQLiteDriverTag, QVString(path.c_str()), false);
  schemes->SaveSchemes(db);
  db.Close();
  EXPECT_EQ(RunSQLiteShell(
                path, "SELECT LabelName FROM ParamScheme WHERE TableName = 'MipmapInfo' ORDER BY _QV_ID;"),
            "CanvasId\nLayerId\nThisScale\nOffscreen\nNextIndex\n");
}

}  // namespace
}  // namespace Quivane
