#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "db/QVDBComplexConditional.h"
#include "db/QVDBConditional.h"
#include "db/QVDBException.h"
#include "foundation/QVData.h"
#include "foundation/QVString.h"

namespace Quivane {
namespace {

std::u16string Written(const QVDBConditional& condition, bool placeholders) {
  QVString text;
  condition.WriteSQL(text, placeholders);
  return text.ToU16String();
}

std::u16string Written(const QVDBComplexConditional& group, bool placeholders) {
  QVString text;
  group.WriteSQL(text, placeholders);
  return text.ToU16String();
}

TEST(QVDBConditionalTest, ConditionTexts) {
  QVString apostrophe(u"it's");
  QVDBConditional like(QVString(u"Word"), QVDBConditional::kLike, QVDBVariant(&apostrophe));
  like.SetEscapeCharacter(u'$');
  QVDBConditional quoteEscape(QVString(u"Word"), QVDBConditional::kLike, QVDBVariant(&apostrophe));
  quoteEscape.SetEscapeCharacter(u'\'');
  struct Case {
    QVDBConditional condition;
    std::u16string placeholders;
    std::u16string literal;
  };
  const std::vector<Case> cases = {
      {QVDBConditional(QVString(u"c"), 0, QVDBVariant(5)), u"\"c\" = ?", u"\"c\" = 5"},
      {QVDBConditional(QVString(u"t"), QVString(u"c"), 1, QVDBVariant(-5)), u"\"t\".\"c\" != ?",
       u"\"t\".\"c\" != -5"},
      {QVDBConditional(QVString(u"c"), 2, QVDBVariant(int64_t{1} << 40)), u"\"c\" < ?",
       u"\"c\" < 1099511627776"},
      {QVDBConditional(QVString(u"c"), 3, QVDBVariant(2.5)), u"\"c\" > ?", u"\"c\" > 2.500000"},
      {QVDBConditional(QVString(u"c"), 4, QVDBVariant(&apostrophe)), u"\"c\" <= ?", u"\"c\" <= 'it''s'"},
      {QVDBConditional(QVString(u"c"), 5, QVDBVariant(7u)), u"\"c\" >= ?", u"\"c\" >= 7"},
      {like, u"\"Word\" LIKE ? Escape '$'", u"\"Word\" LIKE 'it''s' Escape '$'"},
      {quoteEscape, u"\"Word\" LIKE ? Escape ''''", u"\"Word\" LIKE 'it''s' Escape ''''"},
      {QVDBConditional(QVString(u"c"), 0, QVDBVariant()), u"\"c\" IS NULL", u"\"c\" IS NULL"},
      {QVDBConditional(QVString(u"c"), 1, QVDBVariant()), u"\"c\" IS NOT NULL", u"\"c\" IS NOT NULL"},
      {QVDBConditional(QVString(u"c"), 6, QVDBVariant()), u"\"c\" IS NOT NULL", u"\"c\" IS NOT NULL"},
      {QVDBConditional::ForRowId(0, QVDBVariant(3)), u"ROWID = ?", u"ROWID = 3"},
      {QVDBConditional::ForRowId(QVString(u"t"), 0, QVDBVariant(3)), u"\"t\".ROWID = ?", u"\"t\".ROWID = 3"},
      {QVDBConditional::JoinFromRowId(QVString(u"MaterialModifier"), 0, QVString(u"MaterialInterpret"),
                                      QVString(u"ModifierID")),
       u"\"MaterialModifier\".ROWID = \"MaterialInterpret\".\"ModifierID\"",
       u"\"MaterialModifier\".ROWID = \"MaterialInterpret\".\"ModifierID\""},
      {QVDBConditional::JoinToRowId(QVString(u"a"), QVString(u"Ref"), 0, QVString(u"b")),
       u"\"a\".\"Ref\" = \"b\".ROWID", u"\"a\".\"Ref\" = \"b\".ROWID"},
      {QVDBConditional(std::nullopt, QVString(u"x"), 2, std::nullopt, QVString(u"y"), std::nullopt),
       u"\"x\" < \"y\"", u"\"x\" < \"y\""},
      {QVDBConditional::FromText(QVString(u"ROWID BETWEEN 3 AND 5")), u"ROWID BETWEEN 3 AND 5",
       u"ROWID BETWEEN 3 AND 5"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Written(c.condition, true), c.placeholders);
    EXPECT_EQ(Written(c.condition, false), c.literal);
  }
}

TEST(QVDBConditionalTest, NamesFromFilesCannotBreakOutOfTheirQuotes) {
  QVDBConditional condition(QVString(u"t\"; DROP TABLE x; --"), QVString(u"c\"c"), 0, QVDBVariant(1));
  EXPECT_EQ(Written(condition, true), u"\"t\"\"; DROP TABLE x; --\".\"c\"\"c\" = ?");
}

TEST(QVDBConditionalTest, UnwritableConditionsThrow) {
  auto data = std::make_shared<QVData>();
  QVDBConditional blob(QVString(u"c"), 0, QVDBVariant(data));
  QVString text;
  EXPECT_THROW(blob.WriteSQL(text, false), QVDBException);
  EXPECT_NO_THROW(blob.WriteSQL(text, true));

  QVDBConditional badOperator(QVString(u"c"), 7, QVDBVariant(1));
  EXPECT_THROW(badOperator.WriteSQL(text, true), QVDBException);
  QVDBConditional negativeOperator(QVString(u"c"), -1, QVDBVariant(1));
  EXPECT_THROW(negativeOperator.WriteSQL(text, false), QVDBException);

  QVDBConditional missingText(QVString(u"c"), 0, QVDBVariant(std::shared_ptr<QVString>()));
  EXPECT_THROW(missingText.WriteSQL(text, false), QVDBException);
}

TEST(QVDBConditionalTest, CopiesKeepEveryField) {
  QVDBConditional original(QVString(u"t"), QVString(u"c"), QVDBConditional::kLike, QVDBVariant(1));
  original.SetEscapeCharacter(u'#');
  QVDBConditional copy = original;
  QVDBConditional assigned = QVDBConditional::FromText(QVString(u"x"));
  assigned = original;
  EXPECT_EQ(Written(copy, false), u"\"t\".\"c\" LIKE 1 Escape '#'");
  EXPECT_EQ(Written(assigned, false), u"\"t\".\"c\" LIKE 1 Escape '#'");
}

TEST(QVDBComplexConditionalTest, GroupTexts) {
  QVDBConditional c1(QVString(u"c"), 0, QVDBVariant(1));
  QVDBConditional c2(QVString(u"c"), 0, QVDBVariant(2));
  QVDBConditional d(QVString(u"d"), 0, QVDBVariant());

  QVDBComplexConditional pair;
  pair.And(c1);
  pair.Or(c2);
  QVDBComplexConditional single;
  single.Or(c2);  // the first link is never written

  QVDBComplexConditional rowAndPair;
  rowAndPair.And(QVDBConditional::ForRowId(0, QVDBVariant(9)));
  rowAndPair.And(pair);

  QVDBComplexConditional withSingle;
  withSingle.And(d);
  withSingle.And(single);

  QVDBComplexConditional nested;
  nested.And(rowAndPair);
  nested.Or(c1);

  QVDBComplexConditional withEmpty;
  withEmpty.And(c1);
  withEmpty.And(QVDBComplexConditional());

  struct Case {
    const QVDBComplexConditional* group;
    std::u16string text;
  };
  const std::vector<Case> cases = {
      {&pair, u"\"c\" = ? OR \"c\" = ?"},
      {&single, u"\"c\" = ?"},
      {&rowAndPair, u"ROWID = ? AND (\"c\" = ? OR \"c\" = ?)"},
      {&withSingle, u"\"d\" IS NULL AND \"c\" = ?"},
      {&nested, u"(ROWID = ? AND (\"c\" = ? OR \"c\" = ?)) OR \"c\" = ?"},
      {&withEmpty, u"\"c\" = ?"},
  };
  for (const Case& c : cases) EXPECT_EQ(Written(*c.group, true), c.text);
  EXPECT_EQ(Written(QVDBComplexConditional(), true), u"");
  EXPECT_TRUE(QVDBComplexConditional().IsEmpty());
  EXPECT_FALSE(pair.IsEmpty());
}

TEST(QVDBComplexConditionalTest, SetReplacesEveryEntry) {
  QVDBComplexConditional group;
  group.And(QVDBConditional(QVString(u"a"), 0, QVDBVariant(1)));
  group.And(QVDBConditional(QVString(u"b"), 0, QVDBVariant(2)));
  group.Set(QVDBConditional(QVString(u"c"), 0, QVDBVariant(3)));
  EXPECT_EQ(Written(group, false), u"\"c\" = 3");

  QVDBComplexConditional other;
  other.And(QVDBConditional(QVString(u"x"), 0, QVDBVariant(1)));
  other.Or(QVDBConditional(QVString(u"y"), 0, QVDBVariant(2)));
  group.Set(other);
  EXPECT_EQ(Written(group, false), u"(\"x\" = 1 OR \"y\" = 2)");
  group.Set(group);  // a group set from itself keeps its entries
  EXPECT_EQ(Written(group, false), u"(\"x\" = 1 OR \"y\" = 2)");
}

TEST(QVDBComplexConditionalTest, ValuesAndTablesAreCollectedDepthFirst) {
  QVDBComplexConditional inner;
  inner.And(QVDBConditional(QVString(u"u"), QVString(u"c"), 0, QVDBVariant(2)));
  inner.Or(QVDBConditional(QVString(u"n"), 0, QVDBVariant()));
  QVDBComplexConditional outer;
  outer.And(QVDBConditional(QVString(u"t"), QVString(u"a"), 0, QVDBVariant(1)));
  outer.And(inner);
  outer.And(QVDBConditional::JoinToRowId(QVString(u"v"), QVString(u"r"), 0, QVString(u"w")));
  outer.And(QVDBConditional(QVString(u"b"), 0, QVDBVariant(3)));

  std::vector<QVDBVariant> values;
  outer.CollectValues(values);
  std::vector<int32_t> kinds;
  std::vector<int64_t> numbers;
  for (const QVDBVariant& value : values) {
    kinds.push_back(value.GetKind());
    int64_t number = -1;
    value.GetInteger(number);
    numbers.push_back(number);
  }
  EXPECT_EQ(kinds, (std::vector<int32_t>{5, 5, 0, 5}));
  EXPECT_EQ(numbers, (std::vector<int64_t>{1, 2, 0, 3}));

  std::vector<std::shared_ptr<QVString>> tables;
  outer.CollectTables(tables);
  std::vector<std::u16string> names;
  for (const auto& table : tables) names.push_back(table->ToU16String());
  EXPECT_EQ(names, (std::vector<std::u16string>{u"t", u"u", u"v", u"w"}));
}

}  // namespace
}  // namespace Quivane
