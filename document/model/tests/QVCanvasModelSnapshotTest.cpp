#include <gtest/gtest.h>

#include <memory>

#include "document/QVVectorManager.h"
#include "document/model/QVCanvasModelEvents.h"
#include "document/model/tests/CanvasModelFixture.h"
#include "raster/QVVOffscreen.h"

namespace Quivane {
namespace {

using Testing::CallLog;
using Testing::RecordingCommand;
using Testing::TestFloatingLayer;

constexpr int32_t kParamVectors = 20;

class QVCanvasModelSnapshotTest : public Testing::CanvasModelTest {
 protected:
  std::shared_ptr<TestFloatingLayer> Float() {
    auto floating = std::make_shared<TestFloatingLayer>();
    canvas->SetFloatingLayer(floating);
    return floating;
  }
  // Writes one byte at the start of block 0 of the offscreen.
  static void Poke(const std::shared_ptr<QVVOffscreen>& offscreen, uint8_t value) {
    uint8_t* block = offscreen->LockBlock(0, true, nullptr);
    ASSERT_NE(block, nullptr);
    block[0] = value;
    offscreen->UnlockBlock(0, true);
  }
  static int Peek(const std::shared_ptr<QVVOffscreen>& offscreen) {
    const uint8_t* block = offscreen->LockBlock(0, false, nullptr);
    const int value = block ? block[0] : -1;
    offscreen->UnlockBlock(0, false);
    return value;
  }

  std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
};

TEST_F(QVCanvasModelSnapshotTest, AnInactiveFloatingLayerCommitsNothing) {
  auto floating = Float();
  floating->active = 0;
  EXPECT_FALSE(model->HasPendingChange());
  model->CommitFloating();
  EXPECT_TRUE(events->kinds.empty());
  EXPECT_EQ(floating->commits, 0);
  EXPECT_EQ(model->GetCommandStack()->GetCount(), 0);
}

TEST_F(QVCanvasModelSnapshotTest, AnActiveFloatingLayerBecomesOneClosedRecordAndANewSnapshot) {
  auto floating = Float();
  EXPECT_TRUE(model->HasPendingChange());
  EXPECT_TRUE(model->HasFloatingPixels());
  model->CommitFloating();
  EXPECT_EQ(floating->commits, 1);
  EXPECT_EQ(events->kinds, (std::vector<int32_t>{FloatingCommitBegin.GetID(), FloatingCommitEnd.GetID(),
                                                 HistoryChanged.GetID()}));
  ASSERT_EQ(model->GetCommandStack()->GetCount(), 1);
  EXPECT_EQ(model->GetCommandStack()->Current()->IsClosed(), 1);
  EXPECT_EQ(model->GetSnapshotValid(), 1);
}

TEST_F(QVCanvasModelSnapshotTest, AFailedCommitStillEndsAndRecordsNothing) {
  model->DoCommand(std::make_shared<RecordingCommand>("before", log));
  auto floating = Float();
  floating->failCommit = true;
  events->Clear();
  EXPECT_THROW(model->CommitFloating(), QVAllocException);
  EXPECT_EQ(events->kinds, (std::vector<int32_t>{FloatingCommitBegin.GetID(), FloatingCommitEnd.GetID()}));
  EXPECT_EQ(model->GetCommandStack()->GetCount(), 1);
  EXPECT_EQ(floating->active, 1);
}

TEST_F(QVCanvasModelSnapshotTest, WithNothingPendingACommitClosesOnlyARecordThatAsksForIt) {
  auto open = std::make_shared<RecordingCommand>("open", log, 9200001);
  model->DoCommand(open);
  model->CommitFloating();
  EXPECT_EQ(open->IsClosed(), 0);
  open->closeOnCommit = true;
  model->CommitFloating();
  EXPECT_EQ(open->IsClosed(), 1);
}

TEST_F(QVCanvasModelSnapshotTest, DuringATemporaryHistorySettlingClosesInsteadOfCommitting) {
  auto floating = Float();
  model->BeginTemporaryHistory(QVString());
  auto open = std::make_shared<RecordingCommand>("open", log, 9200001);
  model->DoCommand(open);
  model->SettlePendingChange();
  EXPECT_EQ(open->IsClosed(), 1);
  EXPECT_EQ(floating->commits, 0);
}

TEST_F(QVCanvasModelSnapshotTest, UndoWithAPendingFloatingLayerDoesNotCloseFirst) {
  auto open = std::make_shared<RecordingCommand>("open", log, 9200001);
  model->DoCommand(open);
  Float();
  model->Undo();
  // The open record was undone without being finished first.
  EXPECT_EQ(*log, (CallLog{"open.notify:0", "open.finish:1", "open.undo", "open.notify:1"}));
}

TEST_F(QVCanvasModelSnapshotTest, TheSnapshotCopiesTheCurrentPixelsWithTheOriginNegated) {
  ink->SetOffset(SPoint{3, 4});
  Poke(ink->GetRenderOffscreen(), 77);
  model->SetCurrentLayer(ink, 0, 0);
  ASSERT_NE(model->GetSnapshotPixels(), nullptr);
  EXPECT_NE(model->GetSnapshotPixels(), ink->GetRenderOffscreen());
  const SPoint origin = ink->GetRenderOrigin();
  EXPECT_EQ(model->GetSnapshotOrigin(), (SPoint{-origin.x, -origin.y}));
  // Editing the layer leaves the snapshot as it was.
  Poke(ink->GetRenderOffscreen(), 99);
  EXPECT_EQ(Peek(model->GetSnapshotPixels()), 77);
  const SRect any{0, 0, 8, 8};
  EXPECT_EQ(Peek(model->GetLayerSnapshot(ink, any, 0, 0)), 77);
  // Forced, or another layer: the live content.
  EXPECT_EQ(Peek(model->GetLayerSnapshot(ink, any, 0, 1)), 99);
  Poke(tone->GetRenderOffscreen(), 12);
  EXPECT_EQ(Peek(model->GetLayerSnapshot(tone, any, 0, 0)), 12);
  EXPECT_EQ(model->GetLayerSnapshot(tone, SRect{4, 4, 4, 8}, 0, 0), nullptr);
  // The raster record refreshes it after its change.
  model->RefreshSnapshot(ink);
  EXPECT_EQ(Peek(model->GetSnapshotPixels()), 99);
}

TEST_F(QVCanvasModelSnapshotTest, TheSnapshotSharesBlockMemoryUntilOneSideWrites) {
  Poke(ink->GetRenderOffscreen(), 5);
  model->SetCurrentLayer(ink, 0, 0);
  const auto live = ink->GetRenderOffscreen();
  const auto copy = model->GetSnapshotPixels();
  const uint8_t* liveBlock = live->LockBlock(0, false, nullptr);
  const uint8_t* copyBlock = copy->LockBlock(0, false, nullptr);
  EXPECT_EQ(copyBlock, liveBlock);
  live->UnlockBlock(0, false);
  copy->UnlockBlock(0, false);
  // Writing the layer leaves the snapshot's block where it was.
  Poke(live, 6);
  EXPECT_EQ(Peek(copy), 5);
}

TEST_F(QVCanvasModelSnapshotTest, AVectorLayerKeepsOneVectorCopyAndNoPixels) {
  QVLayer::Pointer vector = QVLayer::Create(canvas);
  vector->SetOffset(SPoint{7, -2});
  const auto block = std::make_shared<QVVectorManager>(vector, std::weak_ptr<QVBrushStyleManager>(), 1);
  vector->SetParameter<std::shared_ptr<QVVectorManager>>(kParamVectors, block);
  root->AppendChild(vector);
  model->SetCurrentLayer(vector, 0, 0);
  const auto first = model->GetSnapshotVectors();
  model->TakeSnapshot();
  const auto second = model->GetSnapshotVectors();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_NE(second, block);
  EXPECT_EQ(second.use_count(), 2);  // the model and this test
  EXPECT_EQ(second->GetKind(), 1);
  EXPECT_EQ(second->GetLayer(), vector);
  EXPECT_EQ(model->GetSnapshotPixels(), nullptr);
  EXPECT_EQ(model->GetSnapshotOrigin(), (SPoint{-7, 2}));
}

TEST_F(QVCanvasModelSnapshotTest, TheFirstCurrentLayerAfterAResetCountsAsAChange) {
  model->SetCurrentLayer(ink, 0, 0);
  events->Clear();
  model->SetCurrentLayer(ink, 0, 0);
  EXPECT_TRUE(events->kinds.empty());
  model->ResetEditState();
  EXPECT_EQ(model->GetSnapshotValid(), 0);
  EXPECT_EQ(model->GetSnapshotPixels(), nullptr);
  model->SetCurrentLayer(ink, 0, 0);
  EXPECT_EQ(events->Count(CurrentLayerChanged.GetID()), 1);
  EXPECT_EQ(model->GetSnapshotValid(), 1);
  EXPECT_NE(model->GetSnapshotPixels(), nullptr);
}

TEST_F(QVCanvasModelSnapshotTest, AMaskTargetWithoutMaskTakesNoCopyButCountsAsTaken) {
  model->SetCurrentLayer(ink, 0, 0);
  ink->SelectMaskTarget();
  model->TakeSnapshot();
  EXPECT_EQ(model->GetSnapshotValid(), 1);
  EXPECT_EQ(model->GetSnapshotPixels(), nullptr);
}

}  // namespace
}  // namespace Quivane
