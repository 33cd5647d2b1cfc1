#include <gtest/gtest.h>

#include "document/layer/QVLayer.h"
#include "document/layer/tests/LayerTestDocument.h"

namespace Quivane {
namespace {

using QVLayerTreeTest = Testing::LayerDocumentTest;

TEST_F(QVLayerTreeTest, RefusalsComeFromStatusBitsNotTheUserLock) {
  EXPECT_EQ(Leaf()->AddChild(Leaf()), 0);
  const QVLayer::Pointer detached = Folder({});
  detached->Lock();
  EXPECT_EQ(detached->AddChild(Leaf()), 0);
  detached->AppendChild(Leaf());
  EXPECT_EQ(detached->GetChildCount(), 1);
  const QVLayer::Pointer locked = Folder({});
  locked->SetLocked(1);
  EXPECT_EQ(locked->AddChild(Leaf()), 1);
  EXPECT_EQ(locked->InsertChild(Leaf(), 1), 1);
  EXPECT_EQ(locked->InsertChild(Leaf(), 3), 0);
  EXPECT_EQ(locked->GetChildCount(), 2);
  const QVLayer::Pointer stranger = Leaf();
  EXPECT_EQ(locked->RemoveChild(stranger.get(), 1), 0);
  EXPECT_EQ(stranger->TestStatusFlags(QVLayer::kStatusRemoved), 0u);
}

TEST_F(QVLayerTreeTest, RemovalMarksEveryDescendantAndRestoringClearsThem) {
  const QVLayer::Pointer inner = Leaf();
  const QVLayer::Pointer folder = Folder({Folder({inner})});
  const QVLayer::Pointer root = Folder({folder});
  EXPECT_EQ(root->RemoveChild(folder.get(), 1), 1);
  EXPECT_NE(inner->TestStatusFlags(QVLayer::kStatusRemoved), 0u);
  EXPECT_FALSE(folder->GetParent());
  folder->CancelDeletion();
  EXPECT_EQ(inner->TestStatusFlags(QVLayer::kStatusRemoved), 0u);
}

TEST_F(QVLayerTreeTest, LocksAreInheritedAndRefuseTheLockSetters) {
  const QVLayer::Pointer layer = Leaf();
  const QVLayer::Pointer grandparent = Folder({Folder({layer})});
  grandparent->SetLocked(1);
  EXPECT_NE(layer->IsLocked(), 0);
  EXPECT_NE(layer->SetLockFlag10(1), 0);
  EXPECT_EQ(layer->IsLockFlag10(), 0u);
  EXPECT_EQ(layer->IsEditableInTree(), 0);
  grandparent->SetStatusFlags(QVLayer::kStatusLocked, 1);
  grandparent->SetLocked(0);
  EXPECT_NE(grandparent->GetLockFlags() & 0x1, 0u);
}

TEST_F(QVLayerTreeTest, RowNavigationWrapsAtTheEnds) {
  const QVLayer::Pointer a = Leaf(), b = Leaf(), c = Leaf();
  const QVLayer::Pointer f = Folder({b, c});
  const QVLayer::Pointer root = Folder({a, f});
  EXPECT_EQ(QVLayer::GetNextRowDown(a), f);
  EXPECT_EQ(QVLayer::GetNextRowDown(f), c);
  EXPECT_EQ(QVLayer::GetNextRowDown(b), a);
  EXPECT_EQ(QVLayer::GetNextRowUp(f), a);
  EXPECT_EQ(QVLayer::GetNextRowUp(a), b);
  f->SetFolderClosed(1);
  EXPECT_EQ(QVLayer::GetNextRowDown(f), a);
}

TEST_F(QVLayerTreeTest, ClippingBases) {
  const QVLayer::Pointer base = Leaf(), clipped = Leaf(), passThrough = Folder({}), overPass = Leaf();
  clipped->SetClipping(1);
  overPass->SetClipping(1);
  passThrough->SetComposite(QVLayer::kCompositePassThrough);
  const QVLayer::Pointer root = Folder({base, clipped, passThrough, overPass});
  EXPECT_EQ(clipped->GetClippingBase(), base);
  EXPECT_FALSE(overPass->GetClippingBase());
  base->SetVisible(0);
  EXPECT_EQ(clipped->IsVisibleInCanvas(), 0);
  EXPECT_EQ(overPass->IsVisibleInCanvas(), 1);
  clipped->SetParameter<int32_t>(QVLayer::kParamNoClipping, 1);
  EXPECT_FALSE(clipped->GetClippingBase());
}

}  // namespace
}  // namespace Quivane

namespace Quivane {
namespace {

TEST_F(QVLayerTreeTest, ALayerInsertedIntoAClippingGroupJoinsIt) {
  const QVLayer::Pointer base = Leaf(), clipped = Leaf();
  clipped->SetClipping(1);
  const QVLayer::Pointer root = Folder({base, clipped});
  const QVLayer::Pointer inserted = Leaf();
  EXPECT_EQ(root->InheritClippingAt(1, *inserted), 1);
  EXPECT_NE(inserted->IsClipping(), 0u);
  const QVLayer::Pointer onTop = Leaf();
  EXPECT_EQ(root->InheritClippingAt(2, *onTop), 0);
  EXPECT_EQ(root->InheritClippingAt(0, *onTop), 0);
  EXPECT_EQ(root->InheritClippingAt(3, *onTop), 0);
  const QVLayer::Pointer drafted = Leaf();
  drafted->SetParameter<int32_t>(QVLayer::kParamNoClipping, 1);
  EXPECT_EQ(root->InheritClippingAt(1, *drafted), 0);
  EXPECT_EQ(onTop->IsClipping() | drafted->IsClipping(), 0u);
}

TEST_F(QVLayerTreeTest, StatusBitsAreFoundAnywhereAbove) {
  const QVLayer::Pointer layer = Leaf();
  const QVLayer::Pointer root = Folder({Folder({layer})});
  EXPECT_EQ(layer->IsTypeFlag400Clear(), 1);
  root->SetStatusFlags(QVLayer::kStatusDetached, 1);
  EXPECT_EQ(layer->IsStatusFlag2InTree(), 1);
  EXPECT_EQ(layer->IsStatusFlag1InTree(), 0);
  EXPECT_EQ(layer->IsTypeFlag400Clear(), 0);
  EXPECT_EQ(layer->IsStatusLockedInTree(), 1);
}

}  // namespace
}  // namespace Quivane
