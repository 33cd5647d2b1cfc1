#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "document/model/QVCanvasModelEvents.h"
#include "document/model/QVCanvasModelLayerEventParameter.h"
#include "document/model/tests/CanvasModelFixture.h"

namespace Quivane {
namespace {

class QVCanvasModelLayerTest : public Testing::CanvasModelTest {
 protected:
  // The layer each event of the log carries.
  std::vector<QVLayer*> Layers() const {
    std::vector<QVLayer*> layers;
    for (const QVEvent& event : events->events) {
      layers.push_back(QVCanvasModelLayerEventParameter(event).GetLayer().get());
    }
    return layers;
  }
};

const QVNamedIdentifier ForeignKind(nullptr, nullptr, 0);

TEST_F(QVCanvasModelLayerTest, VisibilityOfAVisibleLayerOrOfTheRootChangesNothing) {
  model->SetLayerVisible(ink, 1);
  model->SetLayerVisible(root, 0);
  EXPECT_TRUE(events->kinds.empty());
  EXPECT_FALSE(IsStale(group));
  EXPECT_FALSE(IsStale(root));
  EXPECT_NE(root->IsVisible(), 0u);
  model->SetLayerVisible(ink, 0);
  EXPECT_EQ(ink->IsVisible(), 0u);
  // The canvas becomes modified with the first change: the state event comes first.
  EXPECT_EQ(events->kinds,
            (std::vector<int32_t>{ModifiedStateChanged.GetID(), LayerVisibilityChanged.GetID()}));
  EXPECT_EQ(Layers().back(), ink.get());
  // The folder holding the layer composes again, and so does every folder above it.
  EXPECT_TRUE(IsStale(group));
  EXPECT_TRUE(IsStale(root));
  EXPECT_TRUE(model->IsModified());
}

TEST_F(QVCanvasModelLayerTest, NotifyModifiedAnnouncesOnlyTheChangeOfState) {
  model->NotifyModified(ink);
  model->NotifyModified(tone);
  EXPECT_EQ(events->kinds, (std::vector<int32_t>{ModifiedStateChanged.GetID()}));
}

TEST_F(QVCanvasModelLayerTest, CollapsingTheFolderOfTheCurrentLayerMakesTheFolderCurrent) {
  model->SetCurrentLayer(ink, 1, 0);
  events->Clear();
  model->SetFolderCollapsed({group, 1});
  EXPECT_EQ(canvas->GetLayerManager()->GetCurrentLayer(), group);
  EXPECT_EQ(events->Count(CurrentLayerChanged.GetID()), 1);
  EXPECT_EQ(events->Count(FolderCollapseChanged.GetID()), 0);
  EXPECT_EQ(Layers().back(), group.get());
  // Opening it again moves nothing.
  events->Clear();
  model->SetFolderCollapsed({group, 0});
  EXPECT_EQ(events->Count(FolderCollapseChanged.GetID()), 1);
  EXPECT_EQ(events->Count(CurrentLayerChanged.GetID()), 0);
  // A leaf cannot be collapsed.
  events->Clear();
  model->SetFolderCollapsed({ink, 1});
  EXPECT_TRUE(events->kinds.empty());
}

TEST_F(QVCanvasModelLayerTest, TwoSelectedLayersBringTheCurrentLayersTargetBackToItsPixels) {
  model->SetCurrentLayer(ink, 1, 0);
  ink->SelectMaskTarget();
  model->SetLayersSelected({{tone, 1}});
  EXPECT_EQ(canvas->GetLayerManager()->CountSelectedLayers(0), 2);
  EXPECT_EQ(ink->IsUnselected(), 1);
  EXPECT_EQ(events->Count(LayerSelectionChanged.GetID()), 2);
}

TEST_F(QVCanvasModelLayerTest, SelectingASelectedLayerWhoseMaskIsEditedReportsAChange) {
  model->SetCurrentLayer(ink, 1, 0);
  EXPECT_FALSE(model->ApplyLayerSelected(ink, 1));
  ink->SelectMaskTarget();
  EXPECT_TRUE(model->ApplyLayerSelected(ink, 1));
  EXPECT_EQ(ink->IsUnselected(), 1);
  EXPECT_FALSE(model->ApplyLayerSelected(tone, 0));
}

TEST_F(QVCanvasModelLayerTest, AKindOutsideTheSetGoesOutAsKindZeroWithItsRecord) {
  model->SendLayerEvent(ForeignKind.GetID(), ink);
  ASSERT_EQ(events->kinds, (std::vector<int32_t>{0}));
  EXPECT_FALSE(IsCanvasModelEvent(ForeignKind.GetID()));
  EXPECT_TRUE(IsCanvasModelEvent(LayerClipChanged.GetID()));
  EXPECT_TRUE(IsCanvasModelEvent(HistoryChanged.GetID()));
  QVCanvasModelLayerEventParameter::SRecord record;
  ASSERT_TRUE(events->events[0].GetValue(static_cast<uint32_t>(CanvasModelLayerEventKey.GetID()), record));
  EXPECT_EQ(record.layer, ink);
  EXPECT_EQ(record.model, model);
}

TEST_F(QVCanvasModelLayerTest, LayerEventsCarryTheGivenAreaOrTheLayerBounds) {
  model->InvalidateRect(ink, SRect{2, 2, 2, 9});
  EXPECT_TRUE(events->kinds.empty());
  model->InvalidateRect(ink, SRect{1, 2, 3, 4});
  EXPECT_EQ(QVCanvasModelLayerEventParameter(events->events.back()).GetLayerRect(), (SRect{1, 2, 3, 4}));
  model->SendLayerContentChanged(ink);
  EXPECT_EQ(QVCanvasModelLayerEventParameter(events->events.back()).GetLayerRect(), ink->GetRenderBounds());
  model->SendVectorLayerChanged(ink, 5, 1, SRect{});
  EXPECT_EQ(events->kinds.back(), VectorLayerChanging.GetID());
  EXPECT_EQ(QVCanvasModelLayerEventParameter(events->events.back()).GetRecord().detail, 5);
  events->Clear();
  model->InvalidateCanvasRect(SRect{0, 0, 10, 10});
  EXPECT_EQ(events->kinds,
            (std::vector<int32_t>{LayerAreaInvalidated.GetID(), DisplayRefreshRequested.GetID()}));
  EXPECT_EQ(Layers().front(), root.get());
}

TEST_F(QVCanvasModelLayerTest, ARefusedLockBitIsNeitherReportedNorCounted) {
  model->SetLayerLocked(ink, 1);
  EXPECT_EQ(events->Count(LayerLockChanged.GetID()), 1);
  const int32_t changes = ink->GetChangeCount();
  events->Clear();
  // The locked layer refuses the further lock bits.
  EXPECT_FALSE(model->ApplyLayerLockBit4(ink, 1));
  model->SetLayerLockBit5(ink, 1);
  EXPECT_EQ(ink->IsLockFlag10(), 0u);
  EXPECT_EQ(ink->IsLockFlag20(), 0u);
  EXPECT_TRUE(events->kinds.empty());
  EXPECT_EQ(ink->GetChangeCount(), changes);
  // Unlocked, the bit is taken.
  model->SetLayerLocked(ink, 0);
  model->SetLayerLockBit6(tone, 1);
  EXPECT_NE(tone->IsLockFlag40(), 0u);
  EXPECT_EQ(events->kinds.back(), LayerLockBit6Changed.GetID());
}

TEST_F(QVCanvasModelLayerTest, TheClipSetterComposesTheLayersOwnAreaBeforeTheParents) {
  model->SetLayerClipped(tone, 1);
  EXPECT_TRUE(IsStale(group));
  EXPECT_TRUE(IsStale(root));
  EXPECT_EQ(events->kinds.back(), LayerClipChanged.GetID());
  // The layer manager was fitted: the layer below became a clipping base.
  EXPECT_NE(ink->GetClipGroupOffscreen(), nullptr);
}

TEST_F(QVCanvasModelLayerTest, ClippingComposesAgainOnlyAFolderWhoseOwnCacheDependsOnIt) {
  struct SCase {
    int32_t composite;
    bool ownStale;
  };
  // A pass-through folder starts from its backdrop unless clipped; a normal one never does.
  for (const SCase& c : {SCase{QVLayer::kCompositePassThrough, true}, SCase{0, false}}) {
    const QVLayer::Pointer folder = QVLayer::CreateFolder(canvas, 64, 48, 1);
    folder->SetComposite(c.composite);
    group->AppendChild(folder);
    MarkAllComposed();
    MarkComposed(folder);
    model->SetLayerClipped(folder, 1);
    EXPECT_EQ(IsStale(folder), c.ownStale) << c.composite;
    EXPECT_TRUE(IsStale(group)) << c.composite;
    EXPECT_TRUE(IsStale(root)) << c.composite;
  }
}

TEST_F(QVCanvasModelLayerTest, MovingTheCurrentLayerRecomposesShownMaskAreasUpToTheRoot) {
  for (const auto& layer : {ink, group}) {
    layer->SetMaskShown(1);
    layer->SetMaskingFlag2(1);
  }
  model->SetCurrentLayer(paper, 1, 0);
  MarkAllComposed();
  events->Clear();
  model->SetCurrentLayer(ink, 1, 0);
  EXPECT_TRUE(IsStale(group));
  EXPECT_TRUE(IsStale(root));
  EXPECT_EQ(events->kinds,
            (std::vector<int32_t>{LayerMaskDisplayChanged.GetID(), CurrentLayerChanged.GetID()}));
}

TEST_F(QVCanvasModelLayerTest, EditTargetsFollowThePreferredTargetAndTheExplicitChange) {
  ink->SetPreferredEditTarget(2);
  model->SetCurrentLayer(ink, 1, 0);
  // No mask: the layer itself.
  EXPECT_EQ(ink->GetEditTargetKind(), 0);
  int32_t changed = 0;
  int32_t maskShown = 0;
  int32_t rulerShown = 0;
  model->ChangeEditTarget(tone, 2, changed, maskShown, rulerShown);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(rulerShown, 1);
  EXPECT_EQ(tone->GetEditTargetKind(), 2);
  // Another layer's target change makes it current, keeping that target.
  EXPECT_EQ(canvas->GetLayerManager()->GetCurrentLayer(), tone);
  model->ChangeEditTarget(tone, 2, changed, maskShown, rulerShown);
  EXPECT_EQ(changed, 0);
  model->ChangeEditTarget(root, 1, changed, maskShown, rulerShown);
  EXPECT_EQ(changed, 0);
}

TEST_F(QVCanvasModelLayerTest, RecordsReachTheCanvasModelOnlyThroughACanvasModel) {
  const std::shared_ptr<QVModel> asModel = model;
  EXPECT_TRUE(CallCanvasModel(asModel, &QVCanvasModel::SetLayerVisible, ink, 0));
  EXPECT_EQ(ink->IsVisible(), 0u);
  const auto other = std::make_shared<QVModel>();
  EXPECT_FALSE(CallCanvasModel(other, &QVCanvasModel::SetLayerVisible, ink, 1));
  EXPECT_FALSE(CallCanvasModel(nullptr, &QVCanvasModel::SetLayerVisible, ink, 1));
  EXPECT_EQ(ink->IsVisible(), 0u);
}

}  // namespace
}  // namespace Quivane
