#include <gtest/gtest.h>

#include <cstdint>

#include "foundation/QVData.h"
#include "foundation/QVDictionary.h"
#include "foundation/QVDictionaryValueArray.h"
#include "foundation/QVString.h"
#include "foundation/tests/ExceptionCode.h"
#include "foundation/tests/StoredBytes.h"

using Quivane::QVData;
using Quivane::QVDictionary;
using Quivane::QVDictionaryValue;
using Quivane::QVDictionaryValueArray;
using Quivane::QVExportStream;
using Quivane::QVString;
using namespace StoredBytes;
using Quivane::Testing::CodeOf;

namespace {

Bytes WrittenDictionary(const QVDictionary& dict) {
  return Written([&](QVExportStream& out) { dict.Write(out); });
}

QVDictionary ReadDictionary(const Bytes& bytes) {
  QVDictionary dict;
  auto in = Reader(bytes);
  dict.Read(*in);
  return dict;
}

uint32_t UInt32Of(const QVDictionary& dict, const char* key) {
  uint32_t value = 0xDEAD;
  EXPECT_TRUE(dict.GetUInt32(value, QVString(key))) << key;
  return value;
}

}  // namespace

TEST(QVDictionaryTest, EmptyDictionaryStoredForm) {
  const Bytes expected{0x01, 0x01,                                          // one attribute
                       0x01, 0x08, 't', 'y', 'p', 'e', 'n', 'a', 'm', 'e',  // its key
                       0x06, 0x00,                                          // empty name
                       0x00};                                               // no entries
  EXPECT_EQ(WrittenDictionary(QVDictionary()), expected);

  QVDictionary cleared;
  cleared.SetInt64(QVString("x"), 1);
  cleared.Clear();
  EXPECT_EQ(WrittenDictionary(cleared), expected);
}

TEST(QVDictionaryTest, NamedDictionaryStoredForm) {
  const Bytes expected{0x01, 0x01, 0x01, 0x08, 't',  'y',  'p', 'e', 'n',
                       'a',  'm',  'e',  0x06, 0x01, 0x03, 'd', 'l', 'g',  // name "dlg"
                       0x01, 0x01,                                         // one entry
                       0x01, 0x03, 'u',  's',  'e',                        // key "use"
                       0x14, 0x02, 0x01, 0x2C};                            // -300
  QVDictionary dict;
  dict.SetName(QVString("dlg"));
  dict.SetInt64(QVString("use"), -300);
  EXPECT_EQ(WrittenDictionary(dict), expected);

  const QVDictionary read = ReadDictionary(expected);
  EXPECT_TRUE(read.HasName(QVString("dlg")));
  EXPECT_FALSE(read.HasName(QVString("DLG")));
  int64_t v = 0;
  EXPECT_TRUE(read.GetInt64(v, QVString("use")));
  EXPECT_EQ(v, -300);
}

TEST(QVDictionaryTest, FlagsSurviveStorageOnlyAsZeroOrOne) {
  QVDictionary dict;
  dict.SetUInt32(QVString("visible"), 7);
  dict.SetUInt32(QVString("isshrink"), 0);
  dict.SetUInt32(QVString("max"), 0xFFFFFFFF);
  EXPECT_EQ(UInt32Of(dict, "visible"), 7u);
  const QVDictionary read = ReadDictionary(WrittenDictionary(dict));
  EXPECT_EQ(UInt32Of(read, "visible"), 1u);
  EXPECT_EQ(UInt32Of(read, "isshrink"), 0u);
  EXPECT_EQ(UInt32Of(read, "max"), 1u);
}

TEST(QVDictionaryTest, TypedGettersAcceptTheirKindsOnly) {
  QVDictionary dict;
  dict.SetInt64(QVString("int"), -42);
  dict.SetDouble(QVString("pos"), 2.9);
  dict.SetDouble(QVString("neg"), -2.9);
  dict.SetString(QVString("text"), QVString("abc"));
  dict.SetData(QVString("data"), QVData("\x00\x01", 2));

  uint32_t u = 9;
  EXPECT_FALSE(dict.GetUInt32(u, QVString("int")));
  EXPECT_EQ(u, 0u);
  int64_t i = 0;
  EXPECT_TRUE(dict.GetInt64(i, QVString("pos")));
  EXPECT_EQ(i, 2);
  EXPECT_TRUE(dict.GetInt64(i, QVString("neg")));
  EXPECT_EQ(i, -2);
  double d = 0;
  EXPECT_TRUE(dict.GetDouble(d, QVString("int")));
  EXPECT_EQ(d, -42.0);
  EXPECT_FALSE(dict.GetDouble(d, QVString("text")));
  EXPECT_EQ(d, 0.0);
  QVString text("x");
  EXPECT_TRUE(dict.GetString(text, QVString("text")));
  EXPECT_EQ(text, QVString("abc"));
  EXPECT_FALSE(dict.GetString(text, QVString("missing")));
  EXPECT_EQ(text.GetLength(), 0);
  QVData data;
  EXPECT_TRUE(dict.GetData(data, QVString("data")));
  EXPECT_TRUE(Quivane::MemoryEqual(data.GetBuffer(), data.GetSize(), "\x00\x01", 2));
  uint16_t w = 3;
  EXPECT_FALSE(dict.GetUInt16(w, QVString("int")));
  EXPECT_EQ(w, 0);

  // A stored 16-bit value only comes from reading.
  const QVDictionary read =
      ReadDictionary(Concat({TypeName(""), {0x01, 0x01}, Text("ch"), {0x12, 0x02, 0x30, 0x42}}));
  EXPECT_TRUE(read.GetUInt16(w, QVString("ch")));
  EXPECT_EQ(w, 0x3042);
  EXPECT_FALSE(read.GetUInt32(u, QVString("ch")));

  const QVDictionary never;
  EXPECT_FALSE(never.GetInt64(i, QVString("int")));
  EXPECT_EQ(i, 0);
}

TEST(QVDictionaryTest, KeysAreCaseSensitive) {
  QVDictionary dict;
  dict.SetUInt32(QVString("Use"), 1);
  dict.SetUInt32(QVString("use"), 2);
  EXPECT_EQ(UInt32Of(dict, "Use"), 1u);
  EXPECT_EQ(UInt32Of(dict, "use"), 2u);
  uint32_t u = 0;
  EXPECT_FALSE(dict.GetUInt32(u, QVString("USE")));
  dict.SetUInt32(QVString("use"), 3);
  EXPECT_EQ(UInt32Of(dict, "use"), 3u);
}

TEST(QVDictionaryTest, CopiesBehaveAsIndependentValues) {
  QVDictionary source;
  source.SetName(QVString("settings"));
  source.SetInt64(QVString("a"), 1);
  QVDictionary copy(source);
  EXPECT_TRUE(copy.HasName(QVString("settings")));

  copy.SetInt64(QVString("a"), 2);
  source.SetInt64(QVString("b"), 3);
  int64_t v = 0;
  EXPECT_TRUE(source.GetInt64(v, QVString("a")));
  EXPECT_EQ(v, 1);
  EXPECT_TRUE(copy.GetInt64(v, QVString("a")));
  EXPECT_EQ(v, 2);
  EXPECT_FALSE(copy.GetInt64(v, QVString("b")));

  // A nested dictionary taken out shares with the stored one until either side stores.
  QVDictionary outer;
  outer.SetDictionary(QVString("inner"), source);
  QVDictionary inner;
  ASSERT_TRUE(outer.GetDictionary(inner, QVString("inner")));
  EXPECT_TRUE(inner.HasName(QVString("settings")));
  inner.SetInt64(QVString("a"), 100);
  QVDictionary again;
  ASSERT_TRUE(outer.GetDictionary(again, QVString("inner")));
  EXPECT_TRUE(again.GetInt64(v, QVString("a")));
  EXPECT_EQ(v, 1);

  // A dictionary stored into itself holds its earlier state, not a cycle.
  source.SetDictionary(QVString("self"), source);
  QVDictionary self;
  ASSERT_TRUE(source.GetDictionary(self, QVString("self")));
  EXPECT_FALSE(self.GetDictionary(again, QVString("self")));
  EXPECT_TRUE(self.HasName(QVString("settings")));
}

TEST(QVDictionaryTest, ReadingReplacesContentsWithoutTouchingOtherHolders) {
  QVDictionary dict;
  dict.SetName(QVString("old"));
  dict.SetInt64(QVString("gone"), 1);
  const QVDictionary holder(dict);

  auto in = Reader(Concat({TypeName("new"), {0x01, 0x01}, Text("k"), {0x13, 0x01, 0x05}}));
  dict.Read(*in);
  int64_t v = 0;
  EXPECT_TRUE(dict.HasName(QVString("new")));
  EXPECT_FALSE(dict.GetInt64(v, QVString("gone")));
  EXPECT_TRUE(dict.GetInt64(v, QVString("k")));
  EXPECT_EQ(v, 5);
  EXPECT_TRUE(holder.HasName(QVString("old")));
  EXPECT_TRUE(holder.GetInt64(v, QVString("gone")));
}

TEST(QVDictionaryTest, AttributesAndRepeatedKeys) {
  // "typename" twice: the last one names the dictionary; another attribute is skipped.
  const Bytes twice = Concat({{0x01, 0x03},
                              Text("typename"),
                              {0x06},
                              Text("first"),
                              Text("other"),
                              {0x13, 0x01, 0x09},
                              Text("typename"),
                              {0x06},
                              Text("last"),
                              {0x01, 0x02},
                              Text("k"),
                              {0x13, 0x01, 0x01},
                              Text("k"),
                              {0x13, 0x01, 0x02}});
  const QVDictionary dict = ReadDictionary(twice);
  EXPECT_TRUE(dict.HasName(QVString("last")));
  int64_t v = 0;
  EXPECT_TRUE(dict.GetInt64(v, QVString("k")));
  EXPECT_EQ(v, 2);
  EXPECT_FALSE(dict.GetInt64(v, QVString("other")));

  const Bytes numberName = Concat({{0x01, 0x01}, Text("typename"), {0x13, 0x01, 0x07}, {0x00}});
  EXPECT_EQ(ReadDictionary(numberName).GetName().GetLength(), 0);
  const Bytes upperKey = Concat({{0x01, 0x01}, Text("TypeName"), {0x06}, Text("x"), {0x00}});
  EXPECT_EQ(ReadDictionary(upperKey).GetName().GetLength(), 0);
  const Bytes noAttributes{0x00, 0x00};
  EXPECT_EQ(ReadDictionary(noAttributes).GetName().GetLength(), 0);
}

TEST(QVDictionaryTest, UnknownEntriesAreWrittenBackUnchanged) {
  const Bytes stored =
      Concat({TypeName("future"), {0x01, 0x01}, Text("newkind"), {0x2C, 0x00, 0x04, 9, 8, 7, 6}});
  EXPECT_EQ(WrittenDictionary(ReadDictionary(stored)), stored);

  // Inside a nested dictionary and an array too.
  const Bytes inner = Concat({TypeName(""), {0x01, 0x01}, Text("u"), {0x03, 0x01, 0x02, 0xAB, 0xCD}});
  const Bytes array = Concat({TypeName("list"), {0x01, 0x01}, {0x1E, 0x01, 0x77}});
  const Bytes nested = Concat({TypeName("outer"),
                               {0x01, 0x01},
                               Text("d"),
                               {0x49, 0x00, 0x00, 0x00, static_cast<uint8_t>(inner.size())},
                               inner});
  EXPECT_EQ(WrittenDictionary(ReadDictionary(nested)), nested);
  const Bytes withArray = Concat({TypeName(""),
                                  {0x01, 0x01},
                                  Text("a"),
                                  {0x48, 0x00, 0x00, 0x00, static_cast<uint8_t>(array.size())},
                                  array});
  EXPECT_EQ(WrittenDictionary(ReadDictionary(withArray)), withArray);
}

TEST(QVDictionaryTest, NestedContainersRoundTrip) {
  QVDictionary leaf;
  leaf.SetName(QVString("length"));
  leaf.SetInt64(QVString("unit"), 3);
  leaf.SetDouble(QVString("value"), 12.5);
  QVDictionaryValueArray list;
  list.AppendDictionary(leaf);
  list.AppendString(QVString(u"\u65E5\u672C"));
  QVDictionary root;
  root.SetName(QVString("QVDock"));
  root.SetArray(QVString("items"), list);
  root.SetDictionary(QVString("leaf"), leaf);
  root.SetData(QVString("blob"), QVData("\xFF\x00\x7F", 3));

  const QVDictionary read = ReadDictionary(WrittenDictionary(root));
  EXPECT_TRUE(read.HasName(QVString("QVDock")));
  QVDictionaryValueArray items;
  ASSERT_TRUE(read.GetArray(items, QVString("items")));
  ASSERT_EQ(items.GetCount(), 2);
  QVDictionary first;
  ASSERT_TRUE(items.GetDictionary(0, first));
  EXPECT_TRUE(first.HasName(QVString("length")));
  double d = 0;
  EXPECT_TRUE(first.GetDouble(d, QVString("value")));
  EXPECT_EQ(d, 12.5);
  QVString text;
  EXPECT_TRUE(items.GetString(1, text));
  EXPECT_EQ(text, QVString(u"\u65E5\u672C"));
  QVDictionary nested;
  ASSERT_TRUE(read.GetDictionary(nested, QVString("leaf")));
  int64_t unit = 0;
  EXPECT_TRUE(nested.GetInt64(unit, QVString("unit")));
  EXPECT_EQ(unit, 3);
  QVData blob;
  ASSERT_TRUE(read.GetData(blob, QVString("blob")));
  EXPECT_TRUE(Quivane::MemoryEqual(blob.GetBuffer(), blob.GetSize(), "\xFF\x00\x7F", 3));
}

TEST(QVDictionaryTest, DamagedStreamsRaiseCode1AndKeepEarlierEntries) {
  // Two entries announced, the second one cut short.
  const Bytes cut =
      Concat({TypeName("n"), {0x01, 0x02}, Text("a"), {0x13, 0x01, 0x04}, Text("b"), {0x13, 0x02, 0x01}});
  QVDictionary dict;
  auto in = Reader(cut);
  EXPECT_EQ(CodeOf([&] { dict.Read(*in); }), 1);
  EXPECT_TRUE(dict.HasName(QVString("n")));
  int64_t v = 0;
  EXPECT_TRUE(dict.GetInt64(v, QVString("a")));
  EXPECT_EQ(v, 4);
  EXPECT_FALSE(dict.GetInt64(v, QVString("b")));

  const Bytes cases[] = {
      Concat({TypeName(""), {0x81, 0x01}}),                           // negative entry count
      Concat({TypeName(""), {0x04, 0x7F, 0xFF, 0xFF, 0xFF}}),         // count far beyond the data
      Concat({{0x09}}),                                               // count byte over 8
      Concat({TypeName(""), {0x01, 0x01}, Text("k"), {0x31, 0x00}}),  // unknown length class
      Concat({{0x01, 0x01}, {0x01, 0x08}, {'t', 'y', 'p', 'e'}}),     // key cut short
  };
  for (const Bytes& bytes : cases) {
    QVDictionary d;
    auto reader = Reader(bytes);
    EXPECT_EQ(CodeOf([&] { d.Read(*reader); }), 1);
  }
}
