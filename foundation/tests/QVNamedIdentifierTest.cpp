#include <gtest/gtest.h>

#include <latch>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "foundation/QVException.h"
#include "foundation/QVIdentifierRegistry.h"
#include "foundation/QVNamedIdentifier.h"
#include "foundation/QVString.h"
#include "foundation/tests/ExceptionCode.h"

using namespace Quivane;

namespace {

constexpr const char* kAppOwner = "742DEA58-ED6B-4402-BC11-20DFC6D08040";
constexpr const char* kFrameworkOwner = "E79C2AC5-BC3F-4838-9E87-F49B629F84B5";

class QVNamedIdentifierTest : public testing::Test {
 protected:
  void SetUp() override { QVIdentifierRegistry::Create(); }
  void TearDown() override { QVIdentifierRegistry::Destroy(); }
};

void ExpectCode(int16_t code, void (*action)()) { EXPECT_EQ(Testing::CodeOf(action), code); }

}  // namespace

TEST_F(QVNamedIdentifierTest, NumbersStartAfter0x10000000InOrderOfFirstUse) {
  QVNamedIdentifier anonymous(nullptr, nullptr, 0);
  QVNamedIdentifier command(kAppOwner, "toolcopyvalueall", 1);
  QVNamedIdentifier second("", "", 0);
  EXPECT_EQ(anonymous.GetID(), 0x10000001);
  EXPECT_EQ(command.GetID(), 0x10000002);
  EXPECT_EQ(second.GetID(), 0x10000003);
  EXPECT_EQ(anonymous.GetID(), 0x10000001);
  EXPECT_TRUE(command == 0x10000002);
  EXPECT_TRUE(command != 0x10000001);
  EXPECT_FALSE(command != 0x10000002);
}

TEST_F(QVNamedIdentifierTest, NamedRequestBetweenAnonymousOnesTakesTheNumberBetween) {
  QVIdentifierRegistry& registry = QVIdentifierRegistry::Get();
  const int32_t first = registry.Assign("", "", 0, 0);
  const int32_t named = registry.Assign(kAppOwner, "filesaveas", 1, 0);
  const int32_t last = registry.Assign("", "", 0, 0);
  EXPECT_EQ(named, first + 1);
  EXPECT_EQ(last, first + 2);
  EXPECT_EQ(registry.Assign(kAppOwner, "filesaveas", 1, 1), named);
  EXPECT_EQ(registry.Assign(kAppOwner, "filesaveas", 7, 0), named);
}

TEST_F(QVNamedIdentifierTest, PairsDifferingInAnyByteGetTheirOwnNumbers) {
  struct Pair {
    const char* owner;
    const char* name;
  };
  const Pair pairs[] = {
      {kAppOwner, "filesaveas"},
      {"742dea58-ed6b-4402-bc11-20dfc6d08040", "filesaveas"},
      {kFrameworkOwner, "filesaveas"},
      {kAppOwner, "FileSaveAs"},
      {kAppOwner, "filesaveas "},
      {kAppOwner, ""},
      {"", "filesaveas"},
  };
  std::set<int32_t> numbers;
  for (const Pair& pair : pairs) {
    numbers.insert(QVNamedIdentifier(pair.owner, pair.name, 1).GetID());
  }
  EXPECT_EQ(numbers.size(), std::size(pairs));
  EXPECT_EQ(QVNamedIdentifier(pairs[0].owner, pairs[0].name, 1).GetID(), *numbers.begin());
}

TEST_F(QVNamedIdentifierTest, NullTextsMeanEmptyTexts) {
  EXPECT_EQ(QVNamedIdentifier(nullptr, "refresh", 1).GetID(), QVNamedIdentifier("", "refresh", 1).GetID());
  EXPECT_EQ(QVNamedIdentifier(kAppOwner, nullptr, 1).GetID(), QVNamedIdentifier(kAppOwner, "", 1).GetID());
  QVString owner("unchanged");
  QVString name("unchanged");
  ASSERT_TRUE(QVNamedIdentifier::LookupNames(owner, name, QVNamedIdentifier(nullptr, nullptr, 1).GetID()));
  EXPECT_TRUE(owner.View().empty());
  EXPECT_TRUE(name.View().empty());
}

TEST_F(QVNamedIdentifierTest, SamePairFromEightThreadsAtOnceGetsOneNumber) {
  constexpr int kThreads = 8;
  for (int round = 0; round < 20; ++round) {
    const std::string name = "racecommand" + std::to_string(round);
    // Separate records with equal texts, and one record shared by every thread.
    std::vector<std::unique_ptr<QVNamedIdentifier>> records;
    for (int t = 0; t < kThreads; ++t) {
      records.push_back(std::make_unique<QVNamedIdentifier>(kAppOwner, name.c_str(), 1));
    }
    QVNamedIdentifier shared(kFrameworkOwner, name.c_str(), 1);
    std::vector<int32_t> own(kThreads);
    std::vector<int32_t> common(kThreads);
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        start.arrive_and_wait();
        own[t] = records[t]->GetID();
        common[t] = shared.GetID();
      });
    }
    for (auto& thread : threads) thread.join();
    for (int t = 1; t < kThreads; ++t) {
      EXPECT_EQ(own[t], own[0]);
      EXPECT_EQ(common[t], common[0]);
    }
    EXPECT_NE(own[0], common[0]);
    EXPECT_EQ(QVNamedIdentifier::GetIDOf(QVString(kAppOwner), QVString(name.c_str())), own[0]);
  }
}

TEST_F(QVNamedIdentifierTest, AnonymousIdentifiersFromManyThreadsAreAllDistinct) {
  constexpr int kThreads = 8;
  std::vector<std::unique_ptr<QVNamedIdentifier>> records;
  for (int i = 0; i < kThreads * 100; ++i) {
    records.push_back(std::make_unique<QVNamedIdentifier>(nullptr, nullptr, 0));
  }
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int i = t; i < kThreads * 100; i += kThreads) records[i]->GetID();
    });
  }
  for (auto& thread : threads) thread.join();
  std::set<int32_t> numbers;
  for (const auto& record : records) numbers.insert(record->GetID());
  EXPECT_EQ(numbers.size(), records.size());
  EXPECT_EQ(*numbers.begin(), 0x10000001);
  EXPECT_EQ(*numbers.rbegin(), 0x10000000 + kThreads * 100);
}

TEST_F(QVNamedIdentifierTest, StringsAndStaticRecordsShareNumbersWhicheverComesFirst) {
  const int32_t byString = QVNamedIdentifier::GetIDOf(QVString(kAppOwner), QVString("filterhsv"));
  EXPECT_EQ(QVNamedIdentifier(kAppOwner, "filterhsv", 1).GetID(), byString);

  QVNamedIdentifier record(kFrameworkOwner, "simpletonedialogbox", 1);
  const int32_t byRecord = record.GetID();
  EXPECT_EQ(QVNamedIdentifier::GetIDOf(QVString(kFrameworkOwner), QVString("simpletonedialogbox")), byRecord);
  EXPECT_EQ(AssignIdentifierByString(QVString(kFrameworkOwner), QVString("simpletonedialogbox")),
            AssignIdentifier(kFrameworkOwner, "simpletonedialogbox", 1, 1));
}

TEST_F(QVNamedIdentifierTest, ReverseLookupFindsNamedNumbersOnly) {
  QVNamedIdentifier command(kAppOwner, "toolcopyvalueall", 1);
  QVNamedIdentifier anonymous(nullptr, nullptr, 0);
  QVString owner;
  QVString name;
  ASSERT_TRUE(QVNamedIdentifier::LookupNames(owner, name, command.GetID()));
  EXPECT_EQ(owner.View(), u"742DEA58-ED6B-4402-BC11-20DFC6D08040");
  EXPECT_EQ(name.View(), u"toolcopyvalueall");

  for (int32_t number : {anonymous.GetID(), 0, -1, command.GetID() + 100}) {
    SCOPED_TRACE(number);
    QVString keptOwner("owner");
    QVString keptName("name");
    EXPECT_FALSE(QVNamedIdentifier::LookupNames(keptOwner, keptName, number));
    EXPECT_EQ(keptOwner.View(), u"owner");
    EXPECT_EQ(keptName.View(), u"name");
  }
}

TEST_F(QVNamedIdentifierTest, NonAsciiNamesComeBackAsTheyWentIn) {
  const QVString owner(u"\u6240\u6709\u8005");
  const QVString name(u"filt\u00e9r\U0001F58C");
  const int32_t number = QVNamedIdentifier::GetIDOf(owner, name);
  QVString foundOwner;
  QVString foundName;
  ASSERT_TRUE(QVNamedIdentifier::LookupNames(foundOwner, foundName, number));
  EXPECT_EQ(foundOwner.View(), owner.View());
  EXPECT_EQ(foundName.View(), name.View());
  EXPECT_EQ(QVNamedIdentifier::GetIDOf(foundOwner, foundName), number);

  // A program text that is not UTF-8 comes back one unit per byte.
  const int32_t raw = QVNamedIdentifier("", "caf\xE9", 1).GetID();
  ASSERT_TRUE(QVNamedIdentifier::LookupNames(foundOwner, foundName, raw));
  EXPECT_EQ(foundName.View(), u"caf\u00e9");
}

TEST_F(QVNamedIdentifierTest, LoneSurrogateInAStringIsMalformedText) {
  const char16_t lone[] = {u'a', 0xD800, u'b'};
  const int32_t before = QVIdentifierRegistry::Get().Assign("", "", 0, 0);
  try {
    QVNamedIdentifier::GetIDOf(QVString(kAppOwner), QVString(lone, 3));
    ADD_FAILURE() << "nothing thrown";
  } catch (const QVException& e) {
    EXPECT_EQ(e.GetCode(), 1);
  }
  EXPECT_EQ(QVIdentifierRegistry::Get().Assign("", "", 0, 0), before + 1);
}

TEST_F(QVNamedIdentifierTest, CreatingTwiceKeepsTheRegistry) {
  QVIdentifierRegistry* first = &QVIdentifierRegistry::Get();
  const int32_t number = QVNamedIdentifier(kAppOwner, "keep", 1).GetID();
  QVIdentifierRegistry::Create();
  EXPECT_EQ(&QVIdentifierRegistry::Get(), first);
  EXPECT_EQ(QVNamedIdentifier(kAppOwner, "keep", 1).GetID(), number);
}

TEST(QVNamedIdentifierWithoutRegistry, EveryUseRaisesCodeOneAndLaterUseRetries) {
  QVNamedIdentifier command(kAppOwner, "filesaveas", 1);
  EXPECT_THROW(QVIdentifierRegistry::Get(), QVException);
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      command.GetID();
      ADD_FAILURE() << "nothing thrown";
    } catch (const QVException& e) {
      EXPECT_EQ(e.GetCode(), 1);
    }
  }
  ExpectCode(1, [] { QVNamedIdentifier::GetIDOf(QVString("a"), QVString("b")); });
  ExpectCode(1, [] {
    QVString owner;
    QVString name;
    QVNamedIdentifier::LookupNames(owner, name, 0x10000001);
  });
  ExpectCode(1, [] { AssignIdentifier("", "", 0, 0); });

  QVIdentifierRegistry::Create();
  EXPECT_EQ(command.GetID(), 0x10000001);
  QVIdentifierRegistry::Destroy();
  EXPECT_EQ(command.GetID(), 0x10000001);
  EXPECT_THROW(QVIdentifierRegistry::Get(), QVException);
}
