#include <gtest/gtest.h>

#include "CurveReference.h"
#include "VectorTestSupport.h"
#include "raster/QVVOffscreen.h"
#include "raster/SAffineMatrix.h"
#include "vector/QVVectorBezierCurve.h"
#include "vector/QVVectorCubicBezierCurve.h"
#include "vector/QVVectorObjectDrawer.h"
#include "vector/QVVectorObjectList.h"

namespace Quivane {
namespace {

class QVVectorObjectListTest : public testing::Test {
 protected:
  QVVectorObjectList::Pointer NewList() {
    return QVVectorObjectList::CreateEmpty(nullptr, owner.GetMemoryManager().GetStrokePool());
  }
  // Strokes with one node each at x = the given values.
  QVVectorObjectList::Pointer Strokes(std::initializer_list<double> xs) {
    auto list = NewList();
    for (const double x : xs) AddPoints(*list->CreateObject(&owner, QVVectorObject::kStroke), {{x, 0}});
    return list;
  }
  static std::vector<double> Xs(const QVVectorObjectList& list) {
    std::vector<double> xs;
    for (const QVVectorObject* o = list.GetFirst(); o != nullptr; o = o->next)
      xs.push_back(o->GetFirstCurve()->x);
    return xs;
  }

  TestVectorOwner owner;
};

TEST_F(QVVectorObjectListTest, IndexWalksRemoveReplaceAndInsert) {
  auto list = Strokes({0, 1, 2, 3});
  list->RemoveAtIndices({0, 2});
  EXPECT_EQ(Xs(*list), (std::vector<double>{1, 3}));
  list = Strokes({0, 1, 2, 3});
  list->RemoveAtIndices({1, 1});  // a repeated position is the next one
  EXPECT_EQ(Xs(*list), (std::vector<double>{0, 3}));

  const auto source = Strokes({10, 11, 12});
  auto replaced = Strokes({5});
  replaced->ReplaceWithCopiesAtIndices(&owner, *source, {0, 2, 2});
  EXPECT_EQ(Xs(*replaced), (std::vector<double>{10, 12, 12}));

  // Inserting undoes a removal: compact sources hold just the removed objects.
  auto target = Strokes({1, 3});
  target->InsertCopiesAtIndices(&owner, *Strokes({0, 2}), {0, 2}, true);
  EXPECT_EQ(Xs(*target), (std::vector<double>{0, 1, 2, 3}));
  auto parallel = Strokes({1, 3});
  parallel->InsertCopiesAtIndices(&owner, *Strokes({20, 21, 22, 23}), {0, 2}, false);
  EXPECT_EQ(Xs(*parallel), (std::vector<double>{20, 1, 22, 3}));
  auto tail = Strokes({1});
  tail->InsertCopiesAtIndices(&owner, *Strokes({7, 8}), {1, 2}, true);
  EXPECT_EQ(Xs(*tail), (std::vector<double>{1, 7, 8}));
}

TEST_F(QVVectorObjectListTest, CopiesSelectionAndBounds) {
  auto source = Strokes({0, 1, 2});
  auto copies = NewList();
  copies->CopySelectedFrom(&owner, *source);
  EXPECT_EQ(copies->GetCount(), 0);
  EXPECT_FALSE(source->AnySelected());
  EXPECT_TRUE(NewList()->AllSelected());
  source->GetFirst()->next->Select();
  copies->CopySelectedFrom(&owner, *source);
  EXPECT_EQ(Xs(*copies), (std::vector<double>{1}));
  EXPECT_FALSE(copies->GetFirst()->IsSelected());
  std::vector<QVVectorObject*> created;
  copies->AppendCopiesFrom(&owner, *source, &created);
  EXPECT_EQ(created.size(), 3u);
  EXPECT_EQ(Xs(*copies), (std::vector<double>{1, 0, 1, 2}));
  copies->CopyAllFrom(&owner, *source, true);
  EXPECT_EQ(Xs(*copies), (std::vector<double>{0, 1, 2}));

  int i = 0;
  for (QVVectorObject* o = source->GetFirst(); o != nullptr; o = o->next, ++i)
    o->SetBounds(SRect{i, 0, i + 2, 2});
  std::vector<int32_t> inside;
  source->CollectIndicesInRect(SRect{0, 0, 3, 2}, inside);
  EXPECT_EQ(inside, (std::vector<int32_t>{0, 1}));  // the third only overlaps
  SRect at;
  source->GetBoundsAtIndices({0, 2, 9}, at);
  EXPECT_EQ(at, (SRect{0, 0, 4, 2}));
  EXPECT_EQ(source->GetBounds(true), (SRect{1, 0, 3, 2}));
  std::vector<QVVectorObject*> selected;
  source->CollectSelected(selected);
  EXPECT_EQ(selected, std::vector<QVVectorObject*>{source->GetFirst()->next});
  std::vector<int32_t> ofSet;
  source->CollectIndicesOfSet({source->GetLast()}, ofSet);
  EXPECT_EQ(ofSet, std::vector<int32_t>{2});
  source->DeselectAll();
  EXPECT_FALSE(source->AnySelected());
}

TEST_F(QVVectorObjectListTest, AdjustedCopiesMoveFadeAndRecolour) {
  auto source = Strokes({0});
  source->GetFirst()->SetOpacity(0.8);
  source->GetFirst()->SetMainColor(QVRGBColor::FromRaw(0, 0, 0));
  source->GetFirst()->SetSubColor(QVRGBColor::FromRaw(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF));
  const QVRGBColor first = QVRGBColor::FromRaw(100, 200, 300);
  const QVRGBColor second = QVRGBColor::FromRaw(1000, 2000, 3000);
  auto copies = NewList();
  copies->AppendAdjustedCopiesFrom(&owner, *source, SPoint{3, 4}, 2.0, true, first, second, false, false);
  const QVVectorObject* copy = copies->GetFirst();
  EXPECT_EQ(copy->GetFirstCurve()->GetPoint(), (SPointD{3, 4}));
  EXPECT_EQ(copy->GetOpacity(), 1.0);                // capped
  EXPECT_TRUE(copy->GetMainColor().IsEqual(first));  // black takes the first colour
  EXPECT_TRUE(copy->GetSubColor().IsEqual(second));  // white the second
  copies->AppendAdjustedCopiesFrom(&owner, *source, SPoint{}, 0.5, true, first, second, true, false);
  EXPECT_EQ(copies->GetLast()->GetOpacity(), 0.4);
  EXPECT_TRUE(copies->GetLast()->GetSubColor().IsEqual(first));
}

TEST_F(QVVectorObjectListTest, TransformGivesLinesScaledStylesAndNewBounds) {
  auto list = NewList();
  QVVectorObject* stroke = list->CreateObject(&owner, QVVectorObject::kStroke | QVVectorObject::kStraight);
  stroke->SetBrushStyle(std::make_shared<QVBrushStyle>());
  stroke->SetWidth(0.5);
  AddPoints(*stroke, {{0.3, 0.2}, {10.3, 0.2}});
  SAffineMatrix turn;
  turn.Rotate(90);
  SRect changed;
  list->TransformObjects(turn, 3, false, false, true, owner.m_styles.get(), changed);
  EXPECT_EQ(stroke->GetWidth(), 1.5);
  EXPECT_NEAR(stroke->GetBrushStyle()->GetAngle(), turn.GetRotation(), 1e-9);
  EXPECT_EQ(stroke->GetBrushStyle()->GetScale(), 3);
  // The axis-aligned line was snapped to pixel centres (1.5 is an odd count of half pixels).
  EXPECT_NEAR(stroke->GetFirstCurve()->x - std::floor(stroke->GetFirstCurve()->x), 0.499, 1e-9);
  EXPECT_EQ(changed, stroke->GetBounds());
}

// Records every call and leaves a result behind, which the next object must not see.
class RecordingDrawer : public QVVectorObjectDrawer {
 public:
  struct Call {
    const QVVectorObject* object;
    bool coloured;
    QVRGBColor colour;
    const QVVOffscreen* source;
    bool resultWasEmpty;
    int32_t level;
    SRect area;
    int32_t mode;
  };

  void DrawObject(const QVVectorObject& object, const std::shared_ptr<QVVOffscreen>& source,
                  std::shared_ptr<QVVOffscreen>& result, int32_t level, const SRect& area,
                  int32_t mode) override {
    calls.push_back({&object, false, QVRGBColor(), source.get(), result == nullptr, level, area, mode});
    result = QVVOffscreen::CreateShared();
  }
  void DrawObjectInColour(const QVVectorObject& object, const QVRGBColor& colour,
                          const std::shared_ptr<QVVOffscreen>& source, std::shared_ptr<QVVOffscreen>& result,
                          int32_t level, const SRect& area, int32_t mode) override {
    calls.push_back({&object, true, colour, source.get(), result == nullptr, level, area, mode});
    result = QVVOffscreen::CreateShared();
  }

  std::vector<Call> calls;
};

TEST_F(QVVectorObjectListTest, DrawWithRunsTheDrawerOverEveryObjectInOrder) {
  const auto list = Strokes({0, 1, 2});
  const auto source = QVVOffscreen::CreateShared();
  const SRect area{-5, -5, 50, 40};
  RecordingDrawer drawer;
  list->DrawWith(drawer, source, area, 3);
  ASSERT_EQ(drawer.calls.size(), 3u);
  const QVVectorObject* expected = list->GetFirst();
  for (const RecordingDrawer::Call& call : drawer.calls) {
    EXPECT_EQ(call.object, expected);
    EXPECT_FALSE(call.coloured);
    EXPECT_EQ(call.source, source.get());
    EXPECT_TRUE(call.resultWasEmpty);
    EXPECT_EQ(call.level, 0);
    EXPECT_EQ(call.area, area);
    EXPECT_EQ(call.mode, 3);
    expected = expected->next;
  }
  RecordingDrawer none;
  NewList()->DrawWith(none, source, area, 0);
  NewList()->DrawWithAlternate(none, source, area, 0);
  EXPECT_TRUE(none.calls.empty());
}

// The alternate pass hands each object's shown colour: a balloon of a group shows its head's.
TEST_F(QVVectorObjectListTest, DrawWithAlternateGivesEachObjectItsMainColour) {
  auto list = QVVectorObjectList::CreateEmpty(nullptr, owner.GetMemoryManager().GetBalloonPool());
  const uint32_t balloon = TestVectorOwner::KindBits(QVVectorObject::kBalloon);
  auto* head = static_cast<QVVectorBalloon*>(list->CreateObject(&owner, balloon));
  auto* member = static_cast<QVVectorBalloon*>(list->CreateObject(&owner, balloon));
  auto* alone = static_cast<QVVectorBalloon*>(list->CreateObject(&owner, balloon));
  const QVRGBColor red = QVRGBColor::FromRaw(0xFFFFFFFF, 0, 0);
  const QVRGBColor blue = QVRGBColor::FromRaw(0, 0, 0xFFFFFFFF);
  head->SetMainColor(red);
  alone->SetMainColor(blue);
  member->SetBalloonFlags(QVVectorBalloon::kJoined);
  ASSERT_EQ(member->GetHead(), head);
  const auto source = QVVOffscreen::CreateShared();
  RecordingDrawer drawer;
  list->DrawWithAlternate(drawer, source, SRect{0, 0, 8, 8}, 1);
  ASSERT_EQ(drawer.calls.size(), 3u);
  const QVVectorObject* objects[] = {head, member, alone};
  const QVRGBColor colours[] = {red, red, blue};
  for (int i = 0; i < 3; ++i) {
    const RecordingDrawer::Call& call = drawer.calls[static_cast<size_t>(i)];
    EXPECT_EQ(call.object, objects[i]);
    EXPECT_TRUE(call.coloured);
    EXPECT_TRUE(call.colour.IsEqual(colours[i])) << i;
    EXPECT_EQ(call.source, source.get());
    EXPECT_TRUE(call.resultWasEmpty);
    EXPECT_EQ(call.level, 0);
    EXPECT_EQ(call.area, (SRect{0, 0, 8, 8}));
    EXPECT_EQ(call.mode, 1);
  }
}

TEST(QVVectorSubSegmentTest, TakeSubSegmentMatchesDeCasteljau) {
  TestVectorOwner owner;
  QVVectorStroke* quad = owner.NewStroke(QVVectorObject::kBezier);
  AddPoints(*quad, {{0, 0}, {40, 0}, {0, 0}, {0, 0}});
  QVVectorCurve* source = quad->GetFirstCurve();
  source->SetControlPoint({10, 30}, 0);
  QVVectorCurve* target = source->next->next;
  target->TakeSubSegment(*source, 0.2, 0.7, *source->next);
  std::vector<SPointD> left, right, inner, rest;
  DeCasteljauSplit({{0, 0}, {10, 30}, {40, 0}}, 0.2, left, right);
  DeCasteljauSplit(right, 0.5 / 0.8, inner, rest);
  SPointD c;
  target->GetControlPoint(c, 0);
  EXPECT_NEAR(c.x, inner[1].x, 1e-12);
  EXPECT_NEAR(c.y, inner[1].y, 1e-12);

  QVVectorStroke* cubic = owner.NewStroke(QVVectorObject::kCubic);
  AddPoints(*cubic, {{0, 0}, {40, 0}, {0, 0}});
  QVVectorCurve* cs = cubic->GetFirstCurve();
  cs->SetControlPoint({10, 30}, 0);
  cs->SetControlPoint({30, -20}, 1);
  cubic->GetLastCurve()->TakeSubSegment(*cs, 0.25, 0.75, *cs->next);
  DeCasteljauSplit({{0, 0}, {10, 30}, {30, -20}, {40, 0}}, 0.25, left, right);
  DeCasteljauSplit(right, 0.5 / 0.75, inner, rest);
  SPointD c1, c2;
  cubic->GetLastCurve()->GetControlPoint(c1, 0);
  cubic->GetLastCurve()->GetControlPoint(c2, 1);
  EXPECT_NEAR(c1.x, inner[1].x, 1e-12);
  EXPECT_NEAR(c2.y, inner[2].y, 1e-12);
  // A source of another kind is left alone.
  SPointD kept;
  target->GetControlPoint(kept, 0);
  target->TakeSubSegment(*cs, 0.25, 0.75, *cs->next);
  target->GetControlPoint(c, 0);
  EXPECT_EQ(c, kept);
}

}  // namespace
}  // namespace Quivane
