#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "foundation/QVData.h"
#include "foundation/QVException.h"
#include "foundation/tests/AddressSpaceLimit.h"
#include "foundation/tests/ExceptionCode.h"

using namespace Quivane;

namespace {

std::string Text(const QVData& data) {
  return std::string(reinterpret_cast<const char*>(data.GetBuffer()), static_cast<size_t>(data.GetSize()));
}

QVData Make(const std::string& text) { return QVData(text.data(), static_cast<int32_t>(text.size())); }

using Quivane::Testing::CodeOf;

bool PointsInto(const void* pointer, const void* object, size_t size) {
  auto address = reinterpret_cast<uintptr_t>(pointer);
  auto start = reinterpret_cast<uintptr_t>(object);
  return address >= start && address < start + size;
}

}  // namespace

TEST(QVData, NewBufferLivesInsideTheObject) {
  QVData data;
  EXPECT_EQ(data.GetSize(), 0);
  EXPECT_EQ(data.GetCapacity(), 8);
  EXPECT_TRUE(PointsInto(data.GetBuffer(), &data, sizeof(data)));
  data.Append("12345678", 8);
  EXPECT_TRUE(PointsInto(data.GetBuffer(), &data, sizeof(data)));
  EXPECT_EQ(Text(data), "12345678");
}

TEST(QVData, GrowthFollowsTheDoublingRule) {
  QVData appended;
  appended.Append("0123456789", 10);
  EXPECT_EQ(appended.GetCapacity(), 20);
  EXPECT_FALSE(PointsInto(appended.GetBuffer(), &appended, sizeof(appended)));
  appended.Append("abcdefghij", 10);
  EXPECT_EQ(appended.GetCapacity(), 20);
  appended.Append("X", 1);
  EXPECT_EQ(appended.GetCapacity(), 42);
  EXPECT_EQ(Text(appended), "0123456789abcdefghijX");

  QVData assigned;
  assigned.Assign("0123456789", 10);
  EXPECT_EQ(assigned.GetCapacity(), 10);
  QVData inserted = Make("ab");
  inserted.Insert(1, "0123456789", 10);
  EXPECT_EQ(inserted.GetCapacity(), 24);
  EXPECT_EQ(Text(inserted), "a0123456789b");
}

TEST(QVData, CopiesShareUntilOneWrites) {
  QVData original = Make("shared bytes here");
  QVData copy = original;
  EXPECT_EQ(copy.GetBuffer(), original.GetBuffer());

  copy.Append("!", 1);
  EXPECT_EQ(Text(original), "shared bytes here");
  EXPECT_EQ(Text(copy), "shared bytes here!");
  EXPECT_NE(copy.GetBuffer(), original.GetBuffer());

  QVData second = original;
  second.GetWritableBuffer()[0] = 'S';
  EXPECT_EQ(Text(original), "shared bytes here");
  EXPECT_EQ(Text(second), "Shared bytes here");

  QVData third = original;
  third.SetSize(3);
  third.Delete(SRange{0, 1});
  EXPECT_EQ(Text(original), "shared bytes here");
  EXPECT_EQ(Text(third), "ha");
}

TEST(QVData, AssignmentAndSwapExchangeContents) {
  QVData a = Make("first, on the heap");
  QVData b = Make("tiny");
  a.Swap(b);
  EXPECT_EQ(Text(a), "tiny");
  EXPECT_EQ(Text(b), "first, on the heap");
  EXPECT_TRUE(PointsInto(a.GetBuffer(), &a, sizeof(a)));

  a = b;
  EXPECT_EQ(a.GetBuffer(), b.GetBuffer());
  a = a;
  EXPECT_EQ(Text(a), "first, on the heap");
}

TEST(QVData, InsertAtTheEndAppendsAndBeyondIsRefused) {
  QVData atEnd = Make("abc");
  atEnd.Insert(3, "de", 2);
  QVData appended = Make("abc");
  appended.Append("de", 2);
  EXPECT_EQ(Text(atEnd), Text(appended));
  EXPECT_EQ(atEnd.GetCapacity(), appended.GetCapacity());

  QVData data = Make("abc");
  EXPECT_EQ(CodeOf([&] { data.Insert(4, "x", 1); }), 2);
  EXPECT_EQ(CodeOf([&] { data.Insert(-1, "x", 1); }), 2);
  EXPECT_EQ(CodeOf([&] { data.Insert(1, "x", -1); }), 2);
  EXPECT_EQ(Text(data), "abc");
}

TEST(QVData, NegativeCountsAreRefusedAndLeaveTheBufferAlone) {
  struct Case {
    const char* name;
    std::function<void(QVData&)> action;
  } cases[] = {
      {"Assign", [](QVData& d) { d.Assign("x", -1); }},
      {"Append", [](QVData& d) { d.Append("x", -1); }},
      {"Replace",
       [](QVData& d) {
         d.Replace(SRange{0, 1}, "x", -1);
       }},
      {"At before", [](QVData& d) { d.At(-1); }},
      {"At past", [](QVData& d) { d.At(d.GetSize()); }},
      {"SetSize", [](QVData& d) { d.SetSize(-1); }},
  };
  for (const Case& c : cases) {
    QVData data = Make("0123456789ab");
    EXPECT_EQ(CodeOf([&] { c.action(data); }), 2) << c.name;
    EXPECT_EQ(Text(data), "0123456789ab") << c.name;
  }
  QVData data = Make("xyz");
  EXPECT_EQ(data.At(0), 'x');
  EXPECT_EQ(data.At(2), 'z');
}

TEST(QVData, WritesFromTheBuffersOwnBytesGiveTheRightResult) {
  QVData inserted = Make("abcdef");
  inserted.Insert(2, inserted.GetBuffer() + 3, 3);
  EXPECT_EQ(Text(inserted), "abdefcdef");

  QVData replaced = Make("abcdefgh");
  replaced.Replace(SRange{0, 2}, replaced.GetBuffer() + 4, 4);
  EXPECT_EQ(Text(replaced), "efghcdefgh");

  QVData doubled = Make("abc");
  doubled.Append(doubled);
  EXPECT_EQ(Text(doubled), "abcabc");

  QVData assigned = Make("abcdefghijklmnop");
  assigned.Assign(assigned.GetBuffer() + 10, 6);
  EXPECT_EQ(Text(assigned), "klmnop");

  QVData inline_ = Make("abcd");
  inline_.Append(inline_.GetBuffer(), 2);
  EXPECT_EQ(Text(inline_), "abcdab");
}

TEST(QVData, DeleteAndReplaceClampTheirRange) {
  struct Case {
    SRange range;
    const char* replacement;
    const char* deleted;
    const char* replaced;
  } cases[] = {
      {{2, 3}, "XY", "abfgh", "abXYfgh"},
      {{-2, 4}, "XY", "cdefgh", "XYcdefgh"},
      {{6, 10}, "XY", "abcdef", "abcdefXY"},
      {{8, 2}, "XY", "abcdefgh", "abcdefgh"},
      {{-5, 3}, "XY", "abcdefgh", "abcdefgh"},
      {{3, 0}, "XY", "abcdefgh", "abcdefgh"},
      {{0, 8}, "", "", ""},
  };
  for (const Case& c : cases) {
    QVData deleted = Make("abcdefgh");
    deleted.Delete(c.range);
    EXPECT_EQ(Text(deleted), c.deleted) << c.range.start << "," << c.range.length;

    QVData replaced = Make("abcdefgh");
    replaced.Replace(c.range, c.replacement, static_cast<int32_t>(std::string(c.replacement).size()));
    EXPECT_EQ(Text(replaced), c.replaced) << c.range.start << "," << c.range.length;
  }
  QVData removed = Make("abcdefgh");
  removed.Replace(SRange{1, 2}, "ignored", 0);
  EXPECT_EQ(Text(removed), "adefgh");
  QVData other = Make("123");
  QVData target = Make("abcdefgh");
  target.Replace(SRange{7, 1}, other);
  EXPECT_EQ(Text(target), "abcdefg123");
}

TEST(QVData, RangesAreClampedAgainstTheSourceBuffer) {
  QVData source = Make("0123456789");
  QVData part;
  part.AssignRange(source, SRange{-3, 6});
  EXPECT_EQ(Text(part), "012");
  part.AppendRange(source, SRange{8, 100});
  EXPECT_EQ(Text(part), "01289");
  part.AppendRange(source, SRange{20, 2});
  EXPECT_EQ(Text(part), "01289");
  part.AssignRange(source, SRange{10, 1});
  EXPECT_EQ(part.GetSize(), 0);
}

TEST(QVData, EmptyKeepsOwnStorageAndDropsSharedStorage) {
  QVData own = Make("a text longer than eight");
  int32_t capacity = own.GetCapacity();
  const uint8_t* storage = own.GetBuffer();
  own.Empty();
  EXPECT_EQ(own.GetSize(), 0);
  EXPECT_EQ(own.GetCapacity(), capacity);
  EXPECT_EQ(own.GetBuffer(), storage);

  QVData shared = Make("a text longer than eight");
  QVData copy = shared;
  copy.Empty();
  EXPECT_EQ(copy.GetSize(), 0);
  EXPECT_EQ(copy.GetCapacity(), 8);
  EXPECT_EQ(Text(shared), "a text longer than eight");
}

TEST(QVData, ReserveOnlyGrows) {
  QVData data = Make("0123456789");
  QVData copy = data;
  data.Reserve(10);
  data.Reserve(3);
  EXPECT_EQ(data.GetCapacity(), 10);
  EXPECT_EQ(data.GetBuffer(), copy.GetBuffer());

  data.Reserve(64);
  EXPECT_EQ(data.GetCapacity(), 64);
  EXPECT_EQ(Text(data), "0123456789");
  EXPECT_EQ(Text(copy), "0123456789");
}

TEST(QVDataDeathTest, FailedGrowthKeepsTheBytes) {
  if (QuivaneTests::kAddressSanitizer)
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit";
  // In a child process with 256 MiB of address space to spare: a full 160 MiB buffer cannot
  // grow to 1 GiB by Reserve nor double by Append, and after both failures it still holds
  // its bytes.
  EXPECT_EXIT(
      {
        if (!QuivaneTests::LimitAddressSpace(rlim_t{256} << 20)) std::_Exit(2);
        constexpr int32_t kSize = 160 << 20;
        const std::string pattern = "0123456789abcdef";
        QVData data;
        data.Reserve(kSize);
        for (int32_t i = 0; i < kSize / 16; ++i) data.Append(pattern.data(), 16);
        int failures = 0;
        for (int attempt = 0; attempt < 2; ++attempt) {
          try {
            if (attempt == 0) data.Reserve(1 << 30);
            if (attempt == 1) data.Append(pattern.data(), 16);
          } catch (const std::bad_alloc&) {
            ++failures;
          }
        }
        bool intact = data.GetSize() == kSize && data.GetCapacity() == kSize;
        for (int32_t i = 0; intact && i < kSize; i += 4093) intact = data.At(i) == pattern[i % 16];
        std::_Exit(failures == 2 && intact ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(QVData, SetSizeKeepsTheBytesItCovers) {
  QVData data = Make("abc");
  uint8_t* bytes = data.SetSize(12);
  EXPECT_EQ(data.GetSize(), 12);
  EXPECT_EQ(bytes, data.GetWritableBuffer());
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 3), "abc");
  data.SetSize(2);
  EXPECT_EQ(Text(data), "ab");
}

TEST(QVData, MemoryEqualComparesCountsFirst) {
  struct Case {
    const char* a;
    int32_t countA;
    const char* b;
    int32_t countB;
    bool equal;
  } cases[] = {
      {"", 0, "", 0, true},        {nullptr, 0, nullptr, 0, true}, {"abc", 3, "abc", 3, true},
      {"abc", 3, "abd", 3, false}, {"abc", 2, "abc", 3, false},    {"abc", 3, nullptr, 2, false},
  };
  for (const Case& c : cases) EXPECT_EQ(MemoryEqual(c.a, c.countA, c.b, c.countB), c.equal) << c.a;

  char overlapping[] = "abcdef";
  MemoryMove(overlapping + 1, overlapping, 4);
  EXPECT_STREQ(overlapping, "aabcdf");
}

TEST(QVData, CopiesOnOtherThreadsLeaveTheOriginalIntact) {
  QVData original = Make("a shared block of bytes");
  std::vector<std::thread> threads;
  std::vector<std::string> results(8);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        QVData copy = original;
        copy.Append(&"01234567"[t], 1);
        if (i == 0) results[t] = Text(copy);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(Text(original), "a shared block of bytes");
  for (int t = 0; t < 8; ++t) EXPECT_EQ(results[t], "a shared block of bytes" + std::string(1, '0' + t));
}
