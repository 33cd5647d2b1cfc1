#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "appcore/QVVault.h"

namespace Quivane {
namespace {

// A view that keeps its values through its own hooks, as the toolkit's views do, and counts
// what passes through them and how often it is asked to redraw.
class CountingView : public QVViewInterface {
 public:
  CountingView() {
    m_vault.SetHooks([this](uint32_t key, QVAnyValue& value) { ++sets, m_vault.GetStore().Set(key, value); },
                     [this](uint32_t key) -> const QVAnyValue& { return m_vault.GetStore().Find(key); },
                     [this](uint32_t key) { m_vault.GetStore().Erase(key); });
  }
  uint32_t DispatchEvent(QVEvent&) override { return 0; }
  void LoadFromResource(QVResourceRecord&, const std::shared_ptr<QVResourceLookup>&) override {}
  QVVault& GetValueStore() override { return m_vault; }
  SRect GetBounds() const override { return SRect{0, 0, 30, 20}; }
  void InvalidateRect(const SRect& rect) override { redraws.push_back(rect); }

  int sets = 0;
  std::vector<SRect> redraws;

 private:
  QVVault m_vault;
};

constexpr uint32_t kKey = 42;

TEST(QVVaultTest, SettersCompareStoreAndRedrawOnlyOnChange) {
  auto view = std::make_shared<CountingView>();
  EXPECT_TRUE(QVVault::SetInt(view, kKey, 5));
  EXPECT_FALSE(QVVault::SetInt(view, kKey, 5));
  EXPECT_TRUE(QVVault::SetInt(view, kKey, 6));
  EXPECT_EQ(2, view->sets);
  EXPECT_EQ((std::vector<SRect>{{0, 0, 30, 20}, {0, 0, 30, 20}}), view->redraws);
  int32_t value = 0;
  EXPECT_TRUE(QVVault::GetInt(view, kKey, value));
  EXPECT_EQ(6, value);
}

TEST(QVVaultTest, AValueOfAnotherTypeReadsAsAbsentAndIsReplaced) {
  auto view = std::make_shared<CountingView>();
  QVVault::SetInt(view, kKey, 7);
  uint32_t unsignedValue = 99;
  EXPECT_FALSE(QVVault::GetUInt(view, kKey, unsignedValue));
  EXPECT_EQ(0u, unsignedValue);
  // Same bits, another type: stored anew.
  EXPECT_TRUE(QVVault::SetUInt(view, kKey, 7u));
  EXPECT_TRUE(QVVault::GetUInt(view, kKey, unsignedValue));
  EXPECT_EQ(7u, unsignedValue);
  int32_t signedValue = 99;
  EXPECT_FALSE(QVVault::GetInt(view, kKey, signedValue));
  EXPECT_EQ(0, signedValue);
}

TEST(QVVaultTest, BooleansCompareByTruthValueAndRedrawOnlyWhenAsked) {
  auto view = std::make_shared<CountingView>();
  EXPECT_TRUE(QVVault::SetBool(view, kKey, true, false));
  EXPECT_TRUE(view->redraws.empty());
  EXPECT_FALSE(QVVault::SetBool(view, kKey, true, true));
  // A stored 5 is true as well.
  QVVault::SetUInt(view, kKey, 5u);
  const int setsBefore = view->sets;
  EXPECT_FALSE(QVVault::SetBool(view, kKey, true, true));
  EXPECT_EQ(setsBefore, view->sets);
  EXPECT_TRUE(QVVault::SetBool(view, kKey, false, true));
  uint32_t stored = 9;
  EXPECT_TRUE(QVVault::GetUInt(view, kKey, stored));
  EXPECT_EQ(0u, stored);
}

TEST(QVVaultTest, EveryTypeRoundTripsAndSkipsAnEqualValue) {
  auto view = std::make_shared<CountingView>();
  const auto roundTrip = [&view](uint32_t key, const auto& value, auto set, auto get) {
    EXPECT_TRUE(set(view, key, value)) << key;
    EXPECT_FALSE(set(view, key, value)) << key;
    std::decay_t<decltype(value)> out{};
    EXPECT_TRUE(get(view, key, out)) << key;
    EXPECT_TRUE(out == value) << key;
  };
  roundTrip(1, int64_t{1} << 40, QVVault::SetInt64, QVVault::GetInt64);
  roundTrip(2, SPoint{3, -4}, QVVault::SetPoint, QVVault::GetPoint);
  roundTrip(3, SSize{5, 6}, QVVault::SetSize, QVVault::GetSize);
  roundTrip(4, SRect{1, 2, 3, 4}, QVVault::SetRect, QVVault::GetRect);
  roundTrip(5, SRange{7, 8}, QVVault::SetRange, QVVault::GetRange);
  roundTrip(6, QVString(u"text"), QVVault::SetString, QVVault::GetString);
  roundTrip(7, std::vector<int32_t>{1, 2, 3}, QVVault::SetIntVector, QVVault::GetIntVector);
  EXPECT_EQ(7u, view->redraws.size());
}

TEST(QVVaultTest, ANullViewStoresNothingAndReadsAsAbsent) {
  const QVVault::View none;
  EXPECT_FALSE(QVVault::SetInt(none, kKey, 1));
  EXPECT_FALSE(QVVault::SetBool(none, kKey, true, true));
  SRect rect{1, 1, 2, 2};
  EXPECT_FALSE(QVVault::GetRect(none, kKey, rect));
  EXPECT_EQ(SRect{}, rect);
}

}  // namespace
}  // namespace Quivane
