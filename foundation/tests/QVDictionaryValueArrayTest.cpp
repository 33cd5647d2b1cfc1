#include <gtest/gtest.h>

#include "foundation/QVDictionary.h"
#include "foundation/QVDictionaryValueArray.h"
#include "foundation/QVString.h"
#include "foundation/tests/ExceptionCode.h"
#include "foundation/tests/StoredBytes.h"

using Quivane::QVDictionary;
using Quivane::QVDictionaryValueArray;
using Quivane::QVExportStream;
using Quivane::QVString;
using namespace StoredBytes;
using Quivane::Testing::CodeOf;

namespace {

QVDictionaryValueArray ReadArray(const Bytes& bytes) {
  QVDictionaryValueArray array;
  auto in = Reader(bytes);
  array.Read(*in);
  return array;
}

}  // namespace

TEST(QVDictionaryValueArrayTest, StoredFormListsElementsInOrder) {
  QVDictionaryValueArray array;
  array.AppendString(QVString("a"));
  array.AppendString(QVString("b"));
  const Bytes expected{0x01, 0x01, 0x01, 0x08, 't',  'y',  'p',  'e',
                       'n',  'a',  'm',  'e',  0x06, 0x00, 0x01, 0x02,  // two elements
                       0x06, 0x01, 0x01, 'a',  0x06, 0x01, 0x01, 'b'};
  EXPECT_EQ(Written([&](QVExportStream& out) { array.Write(out); }), expected);

  const QVDictionaryValueArray read = ReadArray(expected);
  ASSERT_EQ(read.GetCount(), 2);
  QVString text;
  EXPECT_TRUE(read.GetString(1, text));
  EXPECT_EQ(text, QVString("b"));

  const QVDictionaryValueArray empty;
  EXPECT_EQ(Written([&](QVExportStream& out) { empty.Write(out); }), Concat({TypeName(""), {0x00}}));
}

TEST(QVDictionaryValueArrayTest, CopiesShareUntilOneAppends) {
  QVDictionaryValueArray a;
  a.AppendString(QVString("x"));
  QVDictionaryValueArray b(a);
  b.AppendString(QVString("y"));
  a.AppendDictionary(QVDictionary());
  EXPECT_EQ(a.GetCount(), 2);
  EXPECT_EQ(b.GetCount(), 2);
  QVString text;
  EXPECT_TRUE(b.GetString(1, text));
  EXPECT_EQ(text, QVString("y"));
  EXPECT_FALSE(a.GetString(1, text));
  QVDictionary d;
  EXPECT_TRUE(a.GetDictionary(1, d));
}

TEST(QVDictionaryValueArrayTest, GettersOutOfRangeOrOfAnotherKindFail) {
  QVDictionaryValueArray array;
  QVString text("kept?");
  EXPECT_FALSE(array.GetString(0, text));
  EXPECT_EQ(text.GetLength(), 0);

  QVDictionary inner;
  inner.SetName(QVString("entry"));
  inner.SetInt64(QVString("n"), 1);
  array.AppendDictionary(inner);
  array.AppendString(QVString("s"));
  struct Case {
    int index;
    bool isDictionary;
  };
  const Case cases[] = {{-1, false}, {0, true}, {1, false}, {2, false}};
  for (const Case& c : cases) {
    QVDictionary out;
    out.SetName(QVString("mine"));
    out.SetInt64(QVString("m"), 2);
    EXPECT_EQ(array.GetDictionary(c.index, out), c.isDictionary) << c.index;
    int64_t v = 0;
    EXPECT_EQ(out.GetInt64(v, QVString("n")), c.isDictionary);
    EXPECT_FALSE(out.GetInt64(v, QVString("m")));
    EXPECT_EQ(out.HasName(QVString("entry")), c.isDictionary);
  }
  EXPECT_FALSE(array.GetString(0, text));
  EXPECT_TRUE(array.GetString(1, text));
}

TEST(QVDictionaryValueArrayTest, ReadingNamesAndReplaces) {
  QVDictionaryValueArray array;
  array.AppendString(QVString("old"));
  const QVDictionaryValueArray holder(array);

  auto in = Reader(Concat({TypeName("names"), {0x01, 0x01}, {0x06}, Text("new")}));
  array.Read(*in);
  EXPECT_EQ(array.GetName(), QVString("names"));
  ASSERT_EQ(array.GetCount(), 1);
  QVString text;
  EXPECT_TRUE(array.GetString(0, text));
  EXPECT_EQ(text, QVString("new"));
  EXPECT_TRUE(holder.GetString(0, text));
  EXPECT_EQ(text, QVString("old"));

  // Without "typename" the name stays empty; other attributes are skipped.
  const QVDictionaryValueArray unnamed =
      ReadArray(Concat({{0x01, 0x01}, Text("kind"), {0x06}, Text("x"), {0x00}}));
  EXPECT_EQ(unnamed.GetName().GetLength(), 0);
  EXPECT_EQ(unnamed.GetCount(), 0);
}

TEST(QVDictionaryValueArrayTest, DamagedElementsRaiseCode1AndKeepEarlierOnes) {
  QVDictionaryValueArray array;
  auto in = Reader(Concat({TypeName(""), {0x01, 0x03}, {0x06}, Text("a"), {0x15, 0x08, 0x00}}));
  EXPECT_EQ(CodeOf([&] { array.Read(*in); }), 1);
  EXPECT_EQ(array.GetCount(), 1);

  auto forged = Reader(Concat({TypeName(""), {0x04, 0x40, 0x00, 0x00, 0x00}, {0x10, 0x00}}));
  EXPECT_EQ(CodeOf([&] { array.Read(*forged); }), 1);
}
