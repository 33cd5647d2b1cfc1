#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/canvas/QVLayerManager.h"
#include "document/canvas/tests/CanvasTestDocument.h"
#include "foundation/QVString.h"

namespace Quivane {
namespace {

using Testing::Ascii;
using Testing::TestProgress;

std::vector<std::string> Names(const QVLayerManager::LayerVector& layers) {
  std::vector<std::string> names;
  for (const auto& layer : layers) names.push_back(Ascii(layer->GetName()));
  return names;
}

// A canvas whose root holds, bottom to top: "Paper", folder "Group" with "Ink" and "Tone",
// and "Sky".
class QVLayerManagerTest : public Testing::CanvasDocumentTest {
 protected:
  void SetUp() override {
    CanvasDocumentTest::SetUp();
    canvas = PixelCanvas(64, 48);
    manager = canvas->GetLayerManager();
    root = manager->GetRootFolder();
    paper = AddLayer(canvas, root, "Paper");
    group = AddFolder(canvas, root, "Group");
    ink = AddLayer(canvas, group, "Ink");
    tone = AddLayer(canvas, group, "Tone");
    sky = AddLayer(canvas, root, "Sky");
  }

  QVCanvas::Pointer canvas;
  std::shared_ptr<QVLayerManager> manager;
  QVLayer::Pointer root, paper, group, ink, tone, sky;
};

TEST_F(QVLayerManagerTest, TheRootIsAnInternalFolderAndTheFirstCurrentLayer) {
  EXPECT_TRUE(root->IsFolder());
  EXPECT_TRUE(root->TestLayerType(0x100));
  EXPECT_EQ(manager->GetCurrentLayer(), root);
  ASSERT_NE(root->GetRenderOffscreen(), nullptr);
  EXPECT_EQ(root->GetRenderOffscreen()->GetWidth(), 64u);
  EXPECT_EQ(root->GetRenderOffscreen()->GetHeight(), 48u);
  EXPECT_EQ(root->GetRenderOffscreen()->GetPixelFormat(), 0x21);
}

TEST_F(QVLayerManagerTest, CountsLeaveInternalLayersOutOnlyWithTheFlag) {
  EXPECT_EQ(manager->CountLayers(0), 6);
  EXPECT_EQ(manager->CountLayers(1), 5);
  EXPECT_EQ(canvas->CountLayers(), 5);
  // An internal layer's children still count.
  group->SetLayerTypeFlags(0x100, 1);
  EXPECT_EQ(manager->CountLayers(1), 4);
}

TEST_F(QVLayerManagerTest, ASelectedFolderCountsItsSubtreeOnlyWithTheFlag) {
  group->SetSelectedFlag(1);
  EXPECT_EQ(manager->CountSelectedLayers(0), 1);
  EXPECT_EQ(manager->CountSelectedLayers(1), 3);
  ink->SetSelectedFlag(1);
  EXPECT_EQ(manager->CountSelectedLayers(0), 2);
  EXPECT_EQ(manager->CountSelectedLayers(1), 3);

  QVLayerManager::LayerVector inside;
  manager->GetSelectedLayers(1, 0, inside);
  EXPECT_EQ(Names(inside), (std::vector<std::string>{"Group", "Ink", "Tone"}));
  QVLayerManager::LayerVector own;
  manager->GetSelectedLayers(0, 0, own);
  EXPECT_EQ(Names(own), (std::vector<std::string>{"Group", "Ink"}));
}

TEST_F(QVLayerManagerTest, HiddenFoldersAndLockedLayersAreSkippedWhenAsked) {
  ink->SetSelectedFlag(1);
  sky->SetSelectedFlag(1);
  group->SetVisible(0);
  sky->SetLocked(1);
  QVLayerManager::LayerVector all;
  manager->GetSelectedLayers(0, 0, all);
  EXPECT_EQ(Names(all), (std::vector<std::string>{"Ink", "Sky"}));
  QVLayerManager::LayerVector usable;
  manager->GetSelectedLayers(0, 1, usable);
  EXPECT_TRUE(usable.empty());
}

TEST_F(QVLayerManagerTest, SetCurrentLayerReportsOnlyRealSelectionChanges) {
  struct Case {
    bool inkSelected;
    bool skySelected;
    int32_t exclusive;
    int32_t expected;
  };
  for (const Case c : {Case{false, false, 0, 1}, Case{true, false, 0, 0}, Case{true, false, 1, 1},
                       Case{false, true, 1, 1}, Case{false, false, 1, 1}}) {
    manager->ClearSelection();
    ink->SetSelectedFlag(c.inkSelected);
    sky->SetSelectedFlag(c.skySelected);
    int32_t changed = -1;
    manager->SetCurrentLayer(ink, c.exclusive, changed);
    EXPECT_EQ(changed, c.expected) << c.inkSelected << c.skySelected << c.exclusive;
    EXPECT_EQ(manager->GetCurrentLayer(), ink);
    EXPECT_TRUE(ink->IsSelectedFlag());
    EXPECT_EQ(sky->IsSelectedFlag() != 0, c.skySelected && !c.exclusive);
  }
}

TEST_F(QVLayerManagerTest, LayersAreFoundByIndexAndNameInPreOrder) {
  EXPECT_EQ(manager->FindLayerById(tone->GetIndex()), tone);
  EXPECT_EQ(manager->FindLayerById(root->GetIndex()), root);
  EXPECT_EQ(manager->FindLayerById(9999), nullptr);
  const QVLayer::Pointer second = AddLayer(canvas, root, "Ink");
  EXPECT_EQ(manager->FindLayerByName(QVString("Ink"), 0, 0), ink);
  EXPECT_EQ(manager->FindLayerByName(QVString("ink"), 0, 0), nullptr);
  group->SetVisible(0);
  EXPECT_EQ(manager->FindLayerByName(QVString("Ink"), 1, 0), second);
  second->SetLocked(1);
  EXPECT_EQ(manager->FindLayerByName(QVString("Ink"), 1, 1), nullptr);
}

TEST_F(QVLayerManagerTest, UniqueNamesNumberFromTwo) {
  QVString free("Cloud");
  EXPECT_EQ(manager->MakeUniqueName(free), 0);
  EXPECT_EQ(Ascii(free), "Cloud");
  AddLayer(canvas, root, "Ink 2");
  QVString name("Ink");
  EXPECT_EQ(manager->MakeUniqueName(name), 3);
  EXPECT_EQ(Ascii(name), "Ink 3");
}

TEST_F(QVLayerManagerTest, RenamingACopyCutsOnlyATrailingSuffix) {
  struct Case {
    const char* name;
    const char* expected;
  };
  const QVString suffix(" copy");
  for (const Case c : {Case{"Sky copy 12", "Sky copy"}, Case{"Sky copy x", "Sky copy x copy"},
                       Case{"Sky copy 1a", "Sky copy 1a copy"}, Case{"Sky copy  4", "Sky copy  4 copy"},
                       Case{"Ground", "Ground copy"}}) {
    const QVLayer::Pointer layer = AddLayer(canvas, root, c.name);
    manager->RenameUnique(layer, suffix);
    EXPECT_EQ(Ascii(layer->GetName()), c.expected) << c.name;
    root->RemoveChild(layer.get(), 0);
  }
  // The name the suffix gives is taken: the copy is numbered, its own name counting as taken.
  AddLayer(canvas, root, "Sky copy");
  const QVLayer::Pointer copy = AddLayer(canvas, root, "Sky copy 2");
  manager->RenameUnique(copy, suffix);
  EXPECT_EQ(Ascii(copy->GetName()), "Sky copy 3");
}

TEST_F(QVLayerManagerTest, ClippingBasesGetBuffersFromTheLayerAboveThemDownwards) {
  // Bottom to top in the group: Ink, Tone, then two clipping layers.
  const QVLayer::Pointer clipA = AddLayer(canvas, group, "Clip A");
  const QVLayer::Pointer clipB = AddLayer(canvas, group, "Clip B");
  clipA->SetClipping(1);
  clipB->SetClipping(1);
  ink->CreateClipGroupOffscreen(4, 4, 1);  // a stale buffer on a layer that is no base
  manager->UpdateClippingBuffers(64, 48, 1);
  EXPECT_EQ(ink->GetClipGroupOffscreen(), nullptr);
  ASSERT_NE(tone->GetClipGroupOffscreen(), nullptr);
  EXPECT_EQ(tone->GetClipGroupOffscreen()->GetWidth(), 64u);
  EXPECT_EQ(clipA->GetClipGroupOffscreen(), nullptr);
  EXPECT_EQ(clipB->GetClipGroupOffscreen(), nullptr);
  // A clipping layer above the root's bottom layer makes that one a base too.
  sky->SetClipping(1);
  manager->UpdateClippingBuffers(64, 48, 1);
  EXPECT_EQ(sky->GetClipGroupOffscreen(), nullptr);
  EXPECT_NE(group->GetClipGroupOffscreen(), nullptr);
  clipA->SetClipping(0);
  clipB->SetClipping(0);
  manager->UpdateClippingBuffers(64, 48, 1);
  EXPECT_EQ(tone->GetClipGroupOffscreen(), nullptr);
}

TEST_F(QVLayerManagerTest, ACopyKeepsTheTreeOrderAndTheCurrentLayer) {
  int32_t changed = 0;
  manager->SetCurrentLayer(tone, 1, changed);
  const QVCanvas::Pointer other = PixelCanvas(64, 48);
  const auto copy = QVLayerManager::Copy(*manager, other, 1);
  ASSERT_NE(copy->GetRootFolder(), root);
  ASSERT_EQ(copy->GetRootFolder()->GetChildCount(), 3);
  const QVLayer::Pointer copiedGroup = copy->GetRootFolder()->GetChild(1);
  EXPECT_EQ(Ascii(copiedGroup->GetName()), "Group");
  ASSERT_EQ(copiedGroup->GetChildCount(), 2);
  EXPECT_EQ(Ascii(copiedGroup->GetChild(1)->GetName()), "Tone");
  EXPECT_EQ(copy->GetCurrentLayer(), copiedGroup->GetChild(1));
  EXPECT_EQ(copy->GetCurrentLayer()->GetIndex(), tone->GetIndex());

  const auto resized = QVLayerManager::CopyResized(*manager, other, 32, 24, 0, 0);
  const QVLayer::Pointer resizedSky = resized->GetRootFolder()->GetChild(2);
  EXPECT_EQ(resizedSky->GetRenderOffscreen()->GetWidth(), 32u);
  EXPECT_EQ(resized->GetRootFolder()->GetRenderOffscreen()->GetHeight(), 24u);
}

TEST_F(QVLayerManagerTest, ProgressStepsCountEveryLayer) { EXPECT_EQ(manager->GetProgressStepCount(), 6); }

}  // namespace
}  // namespace Quivane
