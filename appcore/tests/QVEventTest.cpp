#include <gtest/gtest.h>

#include <string>

#include "appcore/QVController.h"
#include "appcore/QVEvent.h"
#include "foundation/QVIdentifierRegistry.h"

namespace Quivane {
namespace {

class QVEventTest : public ::testing::Test {
 protected:
  void SetUp() override { QVIdentifierRegistry::Create(); }
};

constexpr uint32_t kKey = 7;
constexpr uint32_t kOtherKey = 8;

struct StoredValueCase {
  const char* name;
  QVAnyValue stored;
  bool expectedFound;
  uint32_t expectedValue;
};

TEST_F(QVEventTest, GetUInt32AcceptsOnlyAnExactUnsigned32BitValue) {
  const StoredValueCase cases[] = {
      {"unsigned 32", QVAnyValue(uint32_t{42}), true, 42},
      {"signed 32", QVAnyValue(int32_t{42}), false, 0},
      {"signed 64", QVAnyValue(int64_t{42}), false, 0},
      {"unsigned 64", QVAnyValue(uint64_t{42}), false, 0},
      {"unsigned 16", QVAnyValue(uint16_t{42}), false, 0},
      {"empty value", QVAnyValue(), false, 0},
  };
  for (const StoredValueCase& c : cases) {
    QVEvent event(3);
    QVAnyValue value = c.stored;
    event.GetParameters().Set(kKey, value);
    uint32_t out = 99;
    EXPECT_EQ(event.GetUInt32(kKey, out), c.expectedFound) << c.name;
    EXPECT_EQ(out, c.expectedValue) << c.name;
  }
  QVEvent missing;
  uint32_t out = 99;
  EXPECT_FALSE(missing.GetUInt32(kKey, out));
  EXPECT_EQ(out, 0u);
}

TEST_F(QVEventTest, DefaultEventHasIdZeroAndNoValues) {
  QVEvent event;
  EXPECT_EQ(event.GetEventID(), 0);
  EXPECT_FALSE(event.GetParameters().Contains(kKey));
  EXPECT_FALSE(event.GetParameters().Find(kKey).HasValue());
  event.SetEventID(-5);
  EXPECT_EQ(event.GetEventID(), -5);
}

TEST_F(QVEventTest, SetExchangesContentAndHandsBackTheOldValue) {
  QVEncyclopedia store;
  QVAnyValue first(std::string("first"));
  store.Set(kKey, first);
  EXPECT_FALSE(first.HasValue());
  QVAnyValue second(int32_t{2});
  store.Set(kKey, second);
  ASSERT_EQ(second.GetType(), typeid(std::string));
  EXPECT_EQ(*second.Get<std::string>(), "first");
  int32_t read = 0;
  EXPECT_TRUE(store.GetValue(kKey, read));
  EXPECT_EQ(read, 2);
  std::string wrongType = "unchanged";
  EXPECT_FALSE(store.GetValue(kKey, wrongType));
  EXPECT_EQ(wrongType, "unchanged");
}

TEST_F(QVEventTest, CopyValueFromAMissingKeyStoresAnEmptyEntry) {
  QVEvent source;
  QVEvent target;
  target.SetValue(kKey, uint32_t{5});
  target.CopyValue(kKey, source, kOtherKey);
  EXPECT_TRUE(target.GetParameters().Contains(kKey));
  EXPECT_FALSE(target.GetParameters().Find(kKey).HasValue());
  uint32_t out = 1;
  EXPECT_FALSE(target.GetUInt32(kKey, out));
}

TEST_F(QVEventTest, CopyValueClonesUnderTheNewKey) {
  QVEvent source;
  source.SetValue(kOtherKey, std::string("payload"));
  QVEvent target;
  target.CopyValue(kKey, source, kOtherKey);
  source.SetValue(kOtherKey, std::string("changed"));
  std::string copied;
  ASSERT_TRUE(target.GetValue(kKey, copied));
  EXPECT_EQ(copied, "payload");
}

TEST_F(QVEventTest, CopiesAreIndependentButSharedPointersShareTheirObject) {
  auto shared = std::make_shared<int>(1);
  QVEvent original(12);
  original.SetValue(kKey, std::string("a"));
  original.SetValue(kOtherKey, shared);
  QVEvent copy(original);
  copy.SetValue(kKey, std::string("b"));
  std::string text;
  ASSERT_TRUE(original.GetValue(kKey, text));
  EXPECT_EQ(text, "a");
  EXPECT_EQ(copy.GetEventID(), 12);
  std::shared_ptr<int> fromCopy;
  ASSERT_TRUE(copy.GetValue(kOtherKey, fromCopy));
  EXPECT_EQ(fromCopy.get(), shared.get());
}

TEST_F(QVEventTest, AssignmentReplacesTheWholeStore) {
  QVEvent source(4);
  source.SetValue(kKey, uint32_t{1});
  QVEvent target(9);
  target.SetValue(kOtherKey, uint32_t{2});
  target = source;
  EXPECT_EQ(target.GetEventID(), 4);
  EXPECT_FALSE(target.GetParameters().Contains(kOtherKey));
  uint32_t out = 0;
  EXPECT_TRUE(target.GetUInt32(kKey, out));
  EXPECT_EQ(out, 1u);
  QVEvent& self = target;
  target = self;
  EXPECT_TRUE(target.GetUInt32(kKey, out));
}

TEST_F(QVEventTest, EraseValueRemovesTheEntryAndIgnoresMissingKeys) {
  QVEvent event;
  event.SetValue(kKey, uint32_t{1});
  event.EraseValue(kKey);
  event.EraseValue(kOtherKey);
  EXPECT_FALSE(event.GetParameters().Contains(kKey));
}

TEST_F(QVEventTest, GetParameterInt64GivesTheLow32Bits) {
  struct Case {
    int64_t stored;
    int32_t expected;
  };
  const Case cases[] = {{5, 5}, {-3, -3}, {0x100000007LL, 7}, {0x1FFFFFFFFLL, -1}};
  for (const Case& c : cases) {
    QVEvent event;
    event.SetValue(kKey, c.stored);
    int32_t out = 0;
    EXPECT_TRUE(event.GetParameterInt64(kKey, out));
    EXPECT_EQ(out, c.expected) << c.stored;
  }
  QVEvent wrongType;
  wrongType.SetValue(kKey, int32_t{5});
  int32_t out = 9;
  EXPECT_FALSE(wrongType.GetParameterInt64(kKey, out));
  EXPECT_EQ(out, 0);
}

TEST_F(QVEventTest, EveryWriteChangesTheRevisionAndReadsDoNot) {
  QVEncyclopedia store;
  store.SetValue(kKey, uint32_t{1});
  QVEncyclopedia other;
  other.SetValue(kOtherKey, uint32_t{2});
  uint64_t seen = store.GetRevision();
  const auto changed = [&store, &seen] {
    const bool differs = store.GetRevision() != seen;
    seen = store.GetRevision();
    return differs;
  };
  uint32_t out = 0;
  store.GetValue(kKey, out);
  store.Find(kOtherKey);
  EXPECT_FALSE(store.Contains(kOtherKey));
  EXPECT_FALSE(changed()) << "reads";
  store.SetValue(kKey, uint32_t{3});
  EXPECT_TRUE(changed()) << "overwrite";
  QVAnyValue value(int32_t{4});
  store.Set(kOtherKey, value);
  EXPECT_TRUE(changed()) << "set";
  store.Erase(kOtherKey);
  EXPECT_TRUE(changed()) << "erase";
  store.Erase(kOtherKey);
  EXPECT_FALSE(changed()) << "erasing a missing key writes nothing";
  EXPECT_TRUE(store.ChangeValue<uint32_t>(kKey, [](uint32_t& v) { v = 5; }));
  EXPECT_TRUE(changed()) << "change in place";
  EXPECT_TRUE(store.GetValue(kKey, out));
  EXPECT_EQ(out, 5u);
  // An assignment brings the other store's entries, never its revision: after it the
  // store must not pass for unwritten, even when the other store's count matches.
  while (other.GetRevision() != seen) other.SetValue(kOtherKey, uint32_t{2});
  store = other;
  EXPECT_TRUE(changed()) << "assignment";
  EXPECT_TRUE(store.Contains(kOtherKey));
  EXPECT_FALSE(store.Contains(kKey));
}

TEST_F(QVEventTest, ChangeValueOfAMissingOrOtherTypeEntryCallsNothing) {
  QVEncyclopedia store;
  store.SetValue(kKey, int64_t{1});
  const uint64_t revision = store.GetRevision();
  bool called = false;
  EXPECT_FALSE(store.ChangeValue<uint32_t>(kKey, [&called](uint32_t&) { called = true; }));
  EXPECT_FALSE(store.ChangeValue<int64_t>(kOtherKey, [&called](int64_t&) { called = true; }));
  EXPECT_FALSE(called);
  EXPECT_EQ(revision, store.GetRevision());
}

TEST_F(QVEventTest, ManyKeysKeepTheirValuesThroughErasesAndCopies) {
  // More entries than the store keeps inside itself, erased from the middle.
  QVEvent event;
  for (uint32_t key = 1; key <= 12; ++key) event.SetValue(key, std::string(key, 'x'));
  for (uint32_t key = 2; key <= 12; key += 3) event.EraseValue(key);
  const QVEvent copy(event);
  for (uint32_t key = 1; key <= 12; ++key) {
    std::string text;
    const bool erased = key % 3 == 2;
    EXPECT_EQ(copy.GetValue(key, text), !erased) << key;
    if (!erased) EXPECT_EQ(text, std::string(key, 'x')) << key;
  }
}

class PlainController : public QVController {};

TEST_F(QVEventTest, ControllerIsReadBackOnlyAsExactlyASharedController) {
  auto controller = std::make_shared<PlainController>();
  QVEvent event;
  event.SetController(controller);
  EXPECT_EQ(event.GetController().get(), controller.get());

  QVEvent derivedStored;
  derivedStored.SetValue(static_cast<uint32_t>(EventControllerKey.GetID()), controller);
  EXPECT_EQ(derivedStored.GetController(), nullptr);
  EXPECT_EQ(QVEvent().GetController(), nullptr);
}

}  // namespace
}  // namespace Quivane
