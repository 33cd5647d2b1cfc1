#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "foundation/QVException.h"
#include "foundation/QVString.h"
#include "foundation/tests/ExceptionCode.h"

using namespace Quivane;

namespace {

// Readable form for assertion messages: ASCII as is, other units as \uXXXX.
std::string Text(const QVString& s) {
  std::string out;
  for (char16_t unit : s.View()) {
    if (unit >= 0x20 && unit < 0x7F) {
      out += static_cast<char>(unit);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof(escaped), "\\u%04X", static_cast<unsigned>(unit));
      out += escaped;
    }
  }
  return out;
}

bool IsInline(const QVString& s) {
  const auto* unit = reinterpret_cast<const char*>(s.GetBuffer());
  const auto* object = reinterpret_cast<const char*>(&s);
  return unit >= object && unit < object + sizeof(QVString);
}

bool IsTerminated(const QVString& s) { return s.GetBuffer()[s.GetLength()] == 0; }

QVStringVector Pieces(std::initializer_list<const char*> texts) {
  QVStringVector pieces;
  for (const char* t : texts) pieces.push_back(std::make_shared<QVString>(t));
  return pieces;
}

std::vector<std::string> Texts(const QVStringVector& pieces) {
  std::vector<std::string> out;
  for (const auto& p : pieces) out.push_back(Text(*p));
  return out;
}

}  // namespace

TEST(QVString, DefaultAndBasicConstruction) {
  QVString empty;
  EXPECT_EQ(empty.GetLength(), 0);
  EXPECT_TRUE(IsTerminated(empty));
  EXPECT_TRUE(IsInline(empty));

  const char16_t units[] = {u'a', 0, u'b'};
  QVString withZero(units, 3);
  EXPECT_EQ(withZero.GetLength(), 3);
  EXPECT_EQ(withZero.At(1), 0);
  EXPECT_TRUE(IsTerminated(withZero));

  EXPECT_EQ(Text(QVString(u"hello")), "hello");
  EXPECT_EQ(Text(QVString(std::u16string_view(u"hello", 3))), "hel");
  EXPECT_EQ(Text(QVString(QVString("abcdef"), SRange{-1, 4})), "abc");
  EXPECT_EQ(QVString("x\xE9").At(1), 0x00E9);
  EXPECT_EQ(QVString(u"\xD800z").ToU16String(), std::u16string(u"\xD800z"));
}

// Writes applied to one of two strings sharing an array; the other must keep its units.
TEST(QVString, WritesNeverReachTheOtherCopy) {
  const std::vector<std::pair<const char*, std::function<void(QVString&)>>> writes = {
      {"Append", [](QVString& s) { s.Append(u"++", 2); }},
      {"Insert", [](QVString& s) { s.Insert(1, u"++", 2); }},
      {"Replace",
       [](QVString& s) {
         s.Replace(SRange{1, 3}, u"+", 1);
       }},
      {"Delete",
       [](QVString& s) {
         s.Delete(SRange{2, 4});
       }},
      {"Assign", [](QVString& s) { s.Assign(u"xy", 2); }},
      {"AssignAscii", [](QVString& s) { s.AssignAscii("replaced text"); }},
      {"AssignAsciiShort", [](QVString& s) { s.AssignAscii("ab"); }},
      {"SetLength", [](QVString& s) { s.SetLength(3)[0] = u'#'; }},
      {"GetWritableBuffer", [](QVString& s) { s.GetWritableBuffer()[0] = u'#'; }},
      {"Empty", [](QVString& s) { s.Empty(); }},
      {"Reserve", [](QVString& s) { s.Reserve(100); }},
  };
  for (const auto& [name, write] : writes) {
    for (bool writeOriginal : {true, false}) {
      QVString original(u"shared text here");
      QVString copy(original);
      ASSERT_EQ(copy.GetBuffer(), original.GetBuffer()) << "a copy shares the array";
      QVString& written = writeOriginal ? original : copy;
      const QVString& other = writeOriginal ? copy : original;
      write(written);
      EXPECT_EQ(Text(other), "shared text here") << name;
      EXPECT_EQ(other.GetLength(), 16) << name;
      EXPECT_TRUE(IsTerminated(written)) << name;
    }
  }
}

TEST(QVString, AssignmentSharesAndReleases) {
  QVString a(u"first heap text");
  QVString b(u"second heap text");
  b = a;
  EXPECT_EQ(b.GetBuffer(), a.GetBuffer());
  b = b;
  EXPECT_EQ(Text(b), "first heap text");
  QVString moved(std::move(b));
  EXPECT_EQ(Text(moved), "first heap text");
  EXPECT_EQ(b.GetLength(), 0);  // NOLINT: the moved-from string is empty and usable
  b.Append(u"again", 5);
  EXPECT_EQ(Text(b), "again");
  a.Assign(moved);
  EXPECT_EQ(a.GetBuffer(), moved.GetBuffer());
}

TEST(QVString, CopiesOnManyThreadsKeepTheirText) {
  const QVString source(u"common text shared by threads");
  std::vector<std::thread> threads;
  std::vector<std::string> results(8);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        QVString copy(source);
        QVString second = copy;
        second.Append(u"!", 1);
        if (i == 0) results[static_cast<size_t>(t)] = Text(second);
      }
    });
  }
  for (auto& th : threads) th.join();
  for (const auto& r : results) EXPECT_EQ(r, "common text shared by threads!");
  EXPECT_EQ(Text(source), "common text shared by threads");
}

// Sources inside the string's own storage give the result of using a separate copy,
// whether or not the new text fits the current array.
TEST(QVString, InsertReplaceAppendAssignFromOwnUnits) {
  for (int reserve : {0, 64}) {
    auto make = [reserve] {
      QVString s(u"abcdefgh");
      s.Reserve(reserve);
      return s;
    };
    {
      QVString s = make();
      const std::u16string before = s.ToU16String();
      s.Insert(2, s.GetBuffer() + 1, 4);
      EXPECT_EQ(Text(s), "abbcdecdefgh") << reserve;
      QVString t = make();
      t.Insert(2, QVString(before.data() + 1, 4));
      EXPECT_EQ(Text(t), Text(s));
    }
    {
      QVString s = make();
      s.Insert(0, s);
      EXPECT_EQ(Text(s), "abcdefghabcdefgh") << reserve;
    }
    {
      QVString s = make();
      s.Replace(SRange{1, 2}, s.GetBuffer() + 4, 4);
      EXPECT_EQ(Text(s), "aefghdefgh") << reserve;
    }
    {
      QVString s = make();
      s.Replace(SRange{6, 2}, s);
      EXPECT_EQ(Text(s), "abcdefabcdefgh") << reserve;
    }
    {
      QVString s = make();
      s.Append(s);
      EXPECT_EQ(Text(s), "abcdefghabcdefgh") << reserve;
      s.Append(s, SRange{14, 10});
      EXPECT_EQ(Text(s), "abcdefghabcdefghgh") << reserve;
    }
    {
      QVString s = make();
      s.Assign(s, SRange{3, 3});
      EXPECT_EQ(Text(s), "def") << reserve;
      s.Assign(s.GetBuffer() + 1, 2);
      EXPECT_EQ(Text(s), "ef") << reserve;
    }
  }
}

TEST(QVString, EditsWithClampedRanges) {
  struct Case {
    const char* name;
    std::function<void(QVString&)> edit;
    const char* expected;
  };
  const Case cases[] = {
      {"insert at start", [](QVString& s) { s.Insert(0, u"Ctrl+", 5); }, "Ctrl+abcdef"},
      {"insert at end appends", [](QVString& s) { s.Insert(6, u"!", 1); }, "abcdef!"},
      {"replace grows",
       [](QVString& s) {
         s.Replace(SRange{1, 2}, u"XYZW", 4);
       },
       "aXYZWdef"},
      {"replace shrinks",
       [](QVString& s) {
         s.Replace(SRange{1, 4}, u"-", 1);
       },
       "a-f"},
      {"replace at length",
       [](QVString& s) {
         s.Replace(SRange{6, 2}, u"zz", 2);
       },
       "abcdef"},
      {"replace empty range",
       [](QVString& s) {
         s.Replace(SRange{2, 0}, u"zz", 2);
       },
       "abcdef"},
      {"replace count 0 deletes",
       [](QVString& s) {
         s.Replace(SRange{1, 2}, u"", 0);
       },
       "adef"},
      {"replace overhang",
       [](QVString& s) {
         s.Replace(SRange{-2, 4}, u"_", 1);
       },
       "_cdef"},
      {"delete clamped",
       [](QVString& s) {
         s.Delete(SRange{4, 100});
       },
       "abcd"},
      {"delete before start",
       [](QVString& s) {
         s.Delete(SRange{-3, 4});
       },
       "bcdef"},
      {"delete outside",
       [](QVString& s) {
         s.Delete(SRange{7, 2});
       },
       "abcdef"},
      {"append range clamped",
       [](QVString& s) {
         s.Append(QVString("0123"), SRange{2, 9});
       },
       "abcdef23"},
      {"append empty range",
       [](QVString& s) {
         s.Append(QVString("0123"), SRange{4, 9});
       },
       "abcdef"},
      {"assign empty range",
       [](QVString& s) {
         s.Assign(QVString("0123"), SRange{5, 1});
       },
       ""},
  };
  for (const Case& c : cases) {
    for (bool shared : {false, true}) {
      QVString s(u"abcdef");
      QVString keep;
      if (shared) keep = s;
      c.edit(s);
      EXPECT_EQ(Text(s), c.expected) << c.name;
      EXPECT_TRUE(IsTerminated(s)) << c.name;
      if (shared) {
        EXPECT_EQ(Text(keep), "abcdef") << c.name;
      }
    }
  }
}

TEST(QVString, InvalidArgumentsRaiseCode2AndKeepTheString) {
  QVString s(u"abc");
  const std::vector<std::function<void()>> bad = {
      [&] { s.At(3); },
      [&] { s.At(-1); },
      [&] { s.Assign(u"x", -1); },
      [&] { s.Append(u"x", -1); },
      [&] { s.Insert(0, u"x", -1); },
      [&] { s.Insert(4, u"x", 1); },
      [&] { s.Insert(-1, u"x", 1); },
      [&] {
        s.Replace(SRange{0, 1}, u"x", -1);
      },
      [&] { s.AssignTerminated(u"xyz", 3); },
      [&] { s.AssignTerminated(u"xyz", 0); },
      [&] { s.SetLength(-1); },
  };
  for (const auto& action : bad) {
    EXPECT_EQ(Testing::CodeOf(action), 2);
    EXPECT_EQ(Text(s), "abc");
  }
  EXPECT_EQ(s.At(2), u'c');
}

TEST(QVString, AssignTerminatedStopsAtFirstZero) {
  const char16_t units[] = {u'a', u'b', 0, u'c', 0};
  QVString s;
  s.AssignTerminated(units, 5);
  EXPECT_EQ(Text(s), "ab");
  s.AssignTerminated(units + 2, 1);
  EXPECT_EQ(s.GetLength(), 0);
}

TEST(QVString, ShortTextsStayInline) {
  QVString s;
  s.AssignAscii("1234567");
  EXPECT_TRUE(IsInline(s));
  EXPECT_EQ(Text(s), "1234567");
  s.AssignAscii("12345678");
  EXPECT_FALSE(IsInline(s));
  EXPECT_EQ(Text(s), "12345678");

  QVString t;
  t.SetLength(7);
  EXPECT_TRUE(IsInline(t));
  t.SetLength(8);
  EXPECT_FALSE(IsInline(t));
  EXPECT_TRUE(IsTerminated(t));

  QVString copy(QVString("short"));
  EXPECT_EQ(Text(copy), "short");
  EXPECT_TRUE(IsInline(copy));
}

TEST(QVString, SetLengthKeepsTextAndTerminates) {
  QVString s(u"abcdef");
  QVString other = s;
  char16_t* units = s.SetLength(10);
  EXPECT_EQ(std::u16string(units, 6), u"abcdef");
  EXPECT_EQ(units[10], 0);
  for (int i = 6; i < 10; ++i) units[i] = u'0' + i;
  EXPECT_EQ(Text(s), "abcdef6789");
  EXPECT_EQ(Text(other), "abcdef");
  s.SetLength(2);
  EXPECT_EQ(Text(s), "ab");
}

TEST(QVString, EmptyKeepsOwnArrayAndDropsSharedOne) {
  QVString own(u"own heap array");
  const char16_t* array = own.GetBuffer();
  own.Empty();
  EXPECT_EQ(own.GetLength(), 0);
  EXPECT_EQ(own.GetBuffer(), array);
  EXPECT_TRUE(IsTerminated(own));

  QVString shared(u"shared heap array");
  QVString other = shared;
  shared.Empty();
  EXPECT_TRUE(IsInline(shared));
  EXPECT_EQ(Text(other), "shared heap array");
}

TEST(QVString, GrowthDoublesNewLength) {
  QVString s(u"0123456789");  // array of 11 units
  const char16_t* first = s.GetBuffer();
  s.Append(u"a", 1);  // length 11 no longer fits: new array of 23
  const char16_t* grown = s.GetBuffer();
  EXPECT_NE(grown, first);
  for (int i = 0; i < 11; ++i) {
    s.Append(u"b", 1);
    EXPECT_EQ(s.GetBuffer(), grown) << "length " << s.GetLength();
  }
  s.Append(u"c", 1);
  EXPECT_NE(s.GetBuffer(), grown);
  EXPECT_EQ(s.GetLength(), 23);

  QVString r(u"abc");
  r.Reserve(50);
  const char16_t* reserved = r.GetBuffer();
  r.Append(QVString(std::u16string(46, u'x')));
  EXPECT_EQ(r.GetBuffer(), reserved);
  QVString copy = r;
  r.Reserve(20);  // enough already: stays shared
  EXPECT_EQ(r.GetBuffer(), copy.GetBuffer());
}

TEST(QVString, CompareAndIsEqual) {
  struct Case {
    std::u16string a;
    std::u16string b;
    int flags;
    int expected;
  };
  const Case cases[] = {
      {u"abc", u"ABD", 1, -1},
      {u"abc", u"ABC", 1, 0},
      {u"abc", u"ABC", 0, 1},
      {u"b", u"ab", 0, 1},
      {u"ab", u"abc", 0, -1},
      {u"", u"", 0, 0},
      {u"\uFF21\uFF22", u"\uFF41\uFF42", 1, 0},
      {u"\uFF21\uFF22", u"\uFF41\uFF42", 0, -1},
      {u"\u00C9", u"\u00E9", 1, -1},
      {u"_", u"A", 1, -1},
      {u"_", u"A", 0, 1},
      {u"\uFFFF", u"a", 0, 1},
  };
  for (const Case& c : cases) {
    const QVString a(c.a);
    const QVString b(c.b);
    EXPECT_EQ(QVString::Compare(a, b, c.flags), c.expected) << Text(a) << " vs " << Text(b);
    EXPECT_EQ(QVString::Compare(b, a, c.flags), -c.expected) << Text(b) << " vs " << Text(a);
    EXPECT_EQ(QVString::IsEqual(a, b, c.flags), c.expected == 0);
  }
  EXPECT_TRUE(QVString(u"colortype") == QVString("colortype"));
  EXPECT_FALSE(QVString(u"colortype") == QVString("Colortype"));
  EXPECT_TRUE(QVString("B") < QVString("a"));
}

TEST(QVString, UnitClassification) {
  EXPECT_EQ(QVString::ToUpperUnit(u'a'), u'A');
  EXPECT_EQ(QVString::ToUpperUnit(u'z'), u'Z');
  EXPECT_EQ(QVString::ToUpperUnit(0xFF41), 0xFF21);
  EXPECT_EQ(QVString::ToUpperUnit(0xFF5A), 0xFF3A);
  EXPECT_EQ(QVString::ToUpperUnit(u'A'), u'A');
  EXPECT_EQ(QVString::ToUpperUnit(0x00E9), 0x00E9);
  EXPECT_EQ(QVString::ToUpperUnit(u'{'), u'{');
  EXPECT_TRUE(QVString::IsHighSurrogate(0xD800));
  EXPECT_TRUE(QVString::IsHighSurrogate(0xDBFF));
  EXPECT_FALSE(QVString::IsHighSurrogate(0xDC00));
  EXPECT_TRUE(QVString::IsSurrogate(0xDFFF));
  EXPECT_FALSE(QVString::IsSurrogate(0xE000));
  EXPECT_FALSE(QVString::IsSurrogate(0xD7FF));
}

TEST(QVString, HashCode) {
  EXPECT_EQ(QVString::GetHashCode(QVString()), 0u);
  EXPECT_EQ(QVString::GetHashCode(QVString("A")), 65u);
  EXPECT_EQ(QVString::GetHashCode(QVString("AB")), 65u * 137u + 66u);
  // A text long enough to wrap the 32-bit accumulator, checked in 64-bit arithmetic.
  const QVString longText(u"\uFFFF\uFFFF\uFFFF\uFFFF\uFFFF\uFFFF\uFFFF\uFFFF");
  uint64_t h = 0;
  for (int i = 0; i < 8; ++i) h = (h * 137 + 0xFFFF) % (uint64_t{1} << 32);
  EXPECT_EQ(QVString::GetHashCode(longText), h % 2147483629u);
  EXPECT_LT(QVString::GetHashCode(longText), 2147483629u);
  EXPECT_EQ(std::hash<QVString>{}(QVString("AB")), QVString::GetHashCode(QVString("AB")));
  std::unordered_set<QVString> set{QVString("a"), QVString("b"), QVString("a")};
  EXPECT_EQ(set.size(), 2u);
}

TEST(QVString, FindAndFindLast) {
  struct Case {
    const char* text;
    SRange range;  // length -1: whole text
    const char* pattern;
    int flags;
    int first;  // -1: no match
    int last;
  };
  const Case cases[] = {
      {"abcabc", {0, -1}, "bc", 0, 1, 4},        {"abcabc", {0, -1}, "BC", 0, -1, -1},
      {"abcabc", {0, -1}, "BC", 1, 1, 4},        {"abcabc", {0, -1}, "", 0, -1, -1},
      {"abcabc", {0, -1}, "abcabcx", 0, -1, -1}, {"abcabc", {1, 3}, "bc", 0, 1, 1},
      {"abcabc", {2, 3}, "bc", 0, -1, -1},       {"abcabc", {-5, 8}, "ab", 0, 0, 0},
      {"abcabc", {-5, 30}, "ab", 0, 0, 3},       {"abcabc", {4, 2}, "bc", 0, 4, 4},
      {"abcabc", {4, 1}, "bc", 0, -1, -1},       {"abcabc", {7, 3}, "c", 0, -1, -1},
      {"aaaa", {0, -1}, "aa", 0, 0, 2},
  };
  for (const Case& c : cases) {
    const QVString text(c.text);
    const QVString pattern(c.pattern);
    const SRange range = c.range.length < 0 ? SRange{0, text.GetLength()} : c.range;
    const SRange untouched{99, 99};
    SRange found = untouched;
    EXPECT_EQ(QVString::Find(found, text, range, pattern, c.flags), c.first >= 0)
        << c.text << "/" << c.pattern;
    EXPECT_EQ(found, (c.first >= 0 ? SRange{c.first, pattern.GetLength()} : untouched))
        << c.text << "/" << c.pattern;
    found = untouched;
    EXPECT_EQ(QVString::FindLast(found, text, range, pattern, c.flags), c.last >= 0);
    EXPECT_EQ(found, (c.last >= 0 ? SRange{c.last, pattern.GetLength()} : untouched))
        << c.text << "/" << c.pattern;
  }
  SRange found;
  ASSERT_TRUE(QVString::Find(found, QVString(u"x\uFF41\uFF42"), QVString(u"\uFF21B"), 0) == false);
  ASSERT_TRUE(QVString::Find(found, QVString(u"x\uFF41b"), QVString(u"\uFF21B"), 1));
  EXPECT_EQ(found, (SRange{1, 2}));
  ASSERT_TRUE(QVString::FindLast(found, QVString("a.b.c"), QVString(".")));
  EXPECT_EQ(found, (SRange{3, 1}));
}

TEST(QVString, Split) {
  struct Case {
    const char* text;
    const char* separator;
    int flags;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"a,b,", ",", 0, {"a", "b", ""}},
      {",,", ",", 0, {"", "", ""}},
      {"", ",", 0, {""}},
      {"a,b", "", 0, {"a,b"}},
      {"one::two", "::", 0, {"one", "two"}},
      {"aXbxc", "x", 0, {"aXb", "c"}},
      {"aXbxc", "x", 1, {"a", "b", "c"}},
      {"no separator", "|", 0, {"no separator"}},
  };
  for (const Case& c : cases) {
    QVStringVector pieces = Pieces({"stale"});
    QVString::Split(pieces, QVString(c.text), QVString(c.separator), c.flags);
    EXPECT_EQ(Texts(pieces), c.expected) << c.text;
  }
  // The text may be held by the vector being filled.
  QVStringVector pieces = Pieces({"x|y"});
  QVString::Split(pieces, *pieces[0], QVString("|"));
  EXPECT_EQ(Texts(pieces), (std::vector<std::string>{"x", "y"}));
}

TEST(QVString, Join) {
  QVString joined("stale");
  QVString::Join(joined, QVStringVector{}, QVString(","));
  EXPECT_EQ(joined.GetLength(), 0);

  QVString::Join(joined, Pieces({"a", "b", "c"}), QVString(", "));
  EXPECT_EQ(Text(joined), "a, b, c");

  QVStringVector withHole = Pieces({"a", "b"});
  withHole.insert(withHole.begin() + 1, nullptr);
  QVString::Join(joined, withHole, QVString(":"));
  EXPECT_EQ(Text(joined), "a::b");

  QVString::Join(joined, Pieces({"only"}), QVString(":"));
  EXPECT_EQ(Text(joined), "only");

  // Split then join gives the text back.
  QVStringVector pieces;
  const QVString text(u"x|y||z|");
  QVString::Split(pieces, text, QVString("|"));
  QVString::Join(joined, pieces, QVString("|"));
  EXPECT_TRUE(QVString::IsEqual(joined, text));

  // The output may be one of the pieces.
  QVStringVector self = Pieces({"p", "q"});
  QVString::Join(*self[0], self, QVString("+"));
  EXPECT_EQ(Text(*self[0]), "p+q");
}

TEST(QVString, ParseRational) {
  struct Case {
    std::u16string text;
    int radix;
    bool ok;
    int64_t numerator;
    int64_t denominator;
  };
  const Case cases[] = {
      {u" -1.5 ", 10, true, -3, 2},
      {u".", 10, true, 0, 1},
      {u"1 2", 10, false, 0, 0},
      {u"- -1", 10, false, 0, 0},
      {u"- 5", 10, true, -5, 1},
      {u"\uFF11\uFF12\uFF0E\uFF15", 10, true, 25, 2},
      {u"1e3", 10, false, 0, 0},
      {u"", 10, false, 0, 0},
      {u"   ", 10, false, 0, 0},
      {u"-", 10, false, 0, 0},
      {u"\u08A47", 10, true, -7, 1},
      {u"\u22127", 10, false, 0, 0},
      {u"1-", 10, false, 0, 0},
      {u"1.2.3", 10, false, 0, 0},
      {u"1 .5", 10, false, 0, 0},
      {u"\u30001\t", 10, true, 1, 1},
      {u"-0.0", 10, true, 0, 1},
      {u"0.250", 10, true, 1, 4},
      {u"ff", 16, true, 255, 1},
      {u"FF.8", 16, true, 511, 2},
      {u"\uFF46\uFF26", 16, true, 255, 1},
      {u"z", 36, true, 35, 1},
      {u"2", 2, false, 0, 0},
      {u"1", 1, false, 0, 0},
      {u"1", 37, false, 0, 0},
      {u"9223372036854775807", 10, true, INT64_MAX, 1},
      {u"-9223372036854775807", 10, true, -INT64_MAX, 1},
      {u"9223372036854775808", 10, false, 0, 0},
      {u"99999999999999999999", 10, false, 0, 0},
      {u"0.0000000000000000001", 10, false, 0, 0},  // denominator 10^19 overflows
      {u"0.000000000000000001", 10, true, 1, 1000000000000000000},
  };
  for (const Case& c : cases) {
    const QVRational before(11, 7);
    QVRational value = before;
    const bool ok =
        QVString::ParseRational(value, c.radix, c.text.data(), static_cast<int32_t>(c.text.size()));
    EXPECT_EQ(ok, c.ok) << Text(QVString(c.text));
    if (ok) {
      EXPECT_EQ(value, QVRational(c.numerator, c.denominator)) << Text(QVString(c.text));
    } else {
      EXPECT_EQ(value, before) << Text(QVString(c.text));
    }
  }
  QVRational value;
  EXPECT_TRUE(QVString::ToRational(value, QVString(u"\uFF11\uFF12\uFF0E\uFF15")));
  EXPECT_EQ(value, QVRational(25, 2));
  EXPECT_FALSE(QVString::ToRational(value, QVString()));
  EXPECT_TRUE(QVString::ToRational(value, u"42", 2));
  EXPECT_EQ(value, QVRational(42));
  EXPECT_FALSE(QVString::ToRational(value, u"42", 0));
}
