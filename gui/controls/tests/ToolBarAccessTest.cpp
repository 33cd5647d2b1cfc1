#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "appcore/QVVault.h"
#include "gui/controls/ToolBarAccess.h"

namespace Quivane {
namespace {

// A tool bar that records the operations run on it.
class RecordingToolBar : public QVToolBar {
 public:
  explicit RecordingToolBar(bool* destroyed = nullptr, bool failCreation = false)
      : m_destroyed(destroyed), m_failCreation(failCreation) {}
  ~RecordingToolBar() override {
    if (m_destroyed) *m_destroyed = true;
  }
  void OnCreated() override {
    if (m_failCreation) throw std::runtime_error("no resources");
    created = true;
  }

  void RemoveAll() { calls.push_back("removeall"); }
  void AddItem(QVView::Pointer item) { items.push_back(item); }
  void AddItemWith(QVView::Pointer item, QVView::Pointer companion) {
    items.push_back(item);
    items.push_back(companion);
  }
  QVView::Pointer FindItem(int32_t id, int32_t* index) {
    *index = id * 2;
    return items.empty() ? nullptr : items.front();
  }

  std::vector<const char*> calls;
  std::vector<QVView::Pointer> items;
  bool created = false;

 private:
  bool* m_destroyed;
  bool m_failCreation;
};

TEST(ToolBarAccessTest, EmptyOrPlainHandleRunsNothing) {
  for (const QVView::Pointer& handle : {QVView::Pointer(), QVView::Create()}) {
    EXPECT_EQ(ToolBarFromView(handle), nullptr);
    EXPECT_EQ(CallToolBar(handle, &RecordingToolBar::RemoveAll), 0);
    EXPECT_EQ(CallToolBar(handle, &RecordingToolBar::AddItem, QVView::Create()), 0);
    EXPECT_EQ(CallToolBar(handle, &RecordingToolBar::AddItemWith, QVView::Create(), QVView::Create()), 0);
    const QVView::Pointer before = QVView::Create();
    QVView::Pointer found = before;
    int32_t key = 3;
    int32_t index = -1;
    EXPECT_EQ(CallToolBar(handle, &RecordingToolBar::FindItem, &key, &index, found), 0);
    EXPECT_EQ(found, before);
    EXPECT_EQ(index, -1);
  }
}

TEST(ToolBarAccessTest, ToolBarHandleRunsEachVariant) {
  QVView::Pointer handle;
  auto* bar = new RecordingToolBar();
  ASSERT_EQ(&MakeToolBarHandle(handle, bar), &handle);
  EXPECT_EQ(handle.get(), bar);
  EXPECT_TRUE(bar->created);
  EXPECT_EQ(bar->SharedFromThis(), handle);
  EXPECT_EQ(ToolBarFromView(handle), bar);

  const QVView::Pointer first = QVView::Create();
  const QVView::Pointer second = QVView::Create();
  EXPECT_EQ(CallToolBar(handle, &RecordingToolBar::RemoveAll), 1);
  EXPECT_EQ(CallToolBar(handle, &RecordingToolBar::AddItem, first), 1);
  EXPECT_EQ(CallToolBar(handle, &RecordingToolBar::AddItemWith, second, first), 1);
  EXPECT_EQ(bar->calls.size(), 1u);
  EXPECT_EQ(bar->items, (std::vector<QVView::Pointer>{first, second, first}));

  QVView::Pointer found;
  int32_t key = 21;
  int32_t index = 0;
  EXPECT_EQ(CallToolBar(handle, &RecordingToolBar::FindItem, &key, &index, found), 1);
  EXPECT_EQ(found, first);
  EXPECT_EQ(index, 42);
}

TEST(ToolBarAccessTest, FailedCompletionReleasesTheHandleAndTheBar) {
  bool destroyed = false;
  QVView::Pointer handle = QVView::Create();
  EXPECT_THROW(MakeToolBarHandle(handle, new RecordingToolBar(&destroyed, true)), std::runtime_error);
  EXPECT_EQ(handle, nullptr);
  EXPECT_TRUE(destroyed);
}

TEST(ToolBarAccessTest, GetByteReadsOnlyByteEntries) {
  QVVault vault;
  constexpr uint32_t kAlphaKey = 77;
  uint8_t out = 9;
  EXPECT_FALSE(vault.GetByte(kAlphaKey, out));
  vault.SetValue(kAlphaKey, int32_t{200});
  EXPECT_FALSE(vault.GetByte(kAlphaKey, out));
  vault.SetValue(kAlphaKey, int8_t{-56});
  EXPECT_FALSE(vault.GetByte(kAlphaKey, out));
  EXPECT_EQ(out, 9);
  vault.SetByte(kAlphaKey, 200);
  EXPECT_TRUE(vault.GetByte(kAlphaKey, out));
  EXPECT_EQ(out, 200);
  uint32_t wide = 0;
  EXPECT_FALSE(vault.GetUInt(kAlphaKey, wide));  // a byte is no 32-bit entry either
}

}  // namespace
}  // namespace Quivane
