#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "VectorTestSupport.h"
#include "foundation/QVData.h"
#include "foundation/QVDataStream.h"
#include "foundation/QVException.h"
#include "foundation/QVImportStream.h"

namespace Quivane {
namespace {

// Big-endian fields read from raw bytes, independently of the import stream.
uint32_t U32At(const QVData& data, int32_t offset) {
  const uint8_t* p = data.GetBuffer() + offset;
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

void PutU32(QVData& data, int32_t offset, uint32_t value) {
  uint8_t* p = data.GetWritableBuffer() + offset;
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

void PutF64(QVData& data, int32_t offset, double value) {
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  uint8_t* p = data.GetWritableBuffer() + offset;
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
}

QVVectorStroke* ThreeNodeStroke(TestVectorOwner& owner, uint32_t curveKind) {
  QVVectorStroke* stroke = owner.NewStroke(curveKind);
  stroke->SetWidth(2.5);
  stroke->SetSeed(-7);
  AddPoints(*stroke, {{1.5, 2.25}, {10, -3}, {20.125, 4}});
  int i = 0;
  for (QVVectorCurve* node = stroke->GetFirstCurve(); node != nullptr; node = node->next, ++i) {
    node->SetControlPoint(SPointD{i + 0.5, -i - 0.25}, 0);
    node->SetControlPoint(SPointD{i + 0.75, i * 3.0}, 1);
    node->pressure = 0.1f * static_cast<float>(i + 1);
    node->rotation = 33.3f;
    node->plotSeed = 1000 + i;
    node->plotCount = i;
    node->plotCarry = 0.125f;
    node->flags = 0x1041u | QVVectorCurve::kSelected;
  }
  SRect changed;
  stroke->UpdateBounds(changed);
  stroke->SetMainColor(QVRGBColor::FromRaw(0x01020304, 5, 6));
  stroke->SetOpacity(0.375);
  stroke->Select();
  return stroke;
}

TEST(QVVectorStorageTest, RecordSizesFollowTheCurveKind) {
  struct SCase {
    uint32_t kind;
    uint32_t curveSize;
  };
  for (const SCase& c : {SCase{0, 88}, SCase{QVVectorObject::kBezier, 104},
                         SCase{QVVectorObject::kCubic, 120}, SCase{QVVectorObject::kSpline, 88}}) {
    TestVectorOwner owner;
    const auto data = ThreeNodeStroke(owner, c.kind)->Serialize();
    EXPECT_EQ(U32At(*data, 0), 88u);  // header: 72 + the stroke's 16 bytes
    EXPECT_EQ(U32At(*data, 4), 72u);
    EXPECT_EQ(U32At(*data, 8), c.curveSize);
    EXPECT_EQ(U32At(*data, 12), 88u);
    EXPECT_EQ(U32At(*data, 16), 3u);
    EXPECT_EQ(U32At(*data, 20), 0x1u | c.kind);  // no selection bit
    EXPECT_EQ(data->GetSize(), static_cast<int32_t>(88 + 3 * c.curveSize));
  }
  TestVectorOwner owner;
  const auto empty = owner.NewFill()->Serialize();
  EXPECT_EQ(U32At(*empty, 0), 76u);
  EXPECT_EQ(U32At(*empty, 8), 0u);
  EXPECT_EQ(U32At(*empty, 12), 0u);
  EXPECT_EQ(U32At(*empty, 16), 0u);
  EXPECT_EQ(empty->GetSize(), 76);
}

void ExpectSameNodes(const QVVectorObject& a, const QVVectorObject& b) {
  ASSERT_EQ(a.GetCurveCount(), b.GetCurveCount());
  for (const QVVectorCurve *x = a.GetFirstCurve(), *y = b.GetFirstCurve(); x != nullptr;
       x = x->next, y = y->next) {
    EXPECT_EQ(std::bit_cast<uint64_t>(x->x), std::bit_cast<uint64_t>(y->x));
    EXPECT_EQ(std::bit_cast<uint64_t>(x->y), std::bit_cast<uint64_t>(y->y));
    EXPECT_EQ(x->bounds, y->bounds);
    EXPECT_EQ(x->flags & QVVectorCurve::kStoredMask, y->flags);
    EXPECT_EQ(x->pressure, y->pressure);
    EXPECT_EQ(x->rotation, y->rotation);
    EXPECT_EQ(x->plotCarry, y->plotCarry);
    EXPECT_EQ(x->plotSeed, y->plotSeed);
    EXPECT_EQ(x->plotCount, y->plotCount);
    SPointD cx{-1, -1};
    SPointD cy{-2, -2};
    EXPECT_EQ(x->GetControlPoint(cx, 0), y->GetControlPoint(cy, 0));
    if (x->GetControlPoint(cx, 0)) EXPECT_EQ(cx, cy);
    if (x->GetControlPoint(cx, 1)) {
      y->GetControlPoint(cy, 1);
      EXPECT_EQ(cx, cy);
    }
  }
}

double F64At(const QVData& data, int32_t offset) {
  return std::bit_cast<double>((uint64_t{U32At(data, offset)} << 32) | U32At(data, offset + 4));
}

// Long paths are written in runs of nodes: every node, on either side of a run's end, keeps
// its own fields and kind data in its own record.
TEST(QVVectorStorageTest, LongPathsKeepEveryNodeInPlace) {
  for (const uint32_t kind : {QVVectorObject::kBezier, QVVectorObject::kCubic}) {
    TestVectorOwner owner;
    QVVectorStroke* stroke = owner.NewStroke(kind);
    constexpr int kNodes = 10000;
    for (int i = 0; i < kNodes; ++i) {
      QVVectorCurve* node = stroke->AppendCurve();
      node->x = i;
      node->y = -i;
      node->SetControlPoint(SPointD{i + 0.5, i * 2.0}, 0);
      node->SetControlPoint(SPointD{i + 0.25, i * 3.0}, 1);
      node->plotSeed = i * 7;
    }
    const auto data = stroke->Serialize();
    const uint32_t header = U32At(*data, 0);
    const uint32_t curveSize = U32At(*data, 8);
    ASSERT_EQ(U32At(*data, 12), 88u);
    ASSERT_EQ(data->GetSize(), static_cast<int32_t>(header + curveSize * kNodes));
    for (int i = 0; i < kNodes; ++i) {
      const auto at = static_cast<int32_t>(header + curveSize * static_cast<uint32_t>(i));
      ASSERT_EQ(F64At(*data, at), i);
      ASSERT_EQ(F64At(*data, at + 8), -i);
      ASSERT_EQ(U32At(*data, at + 80), static_cast<uint32_t>(i * 7));
      ASSERT_EQ(F64At(*data, at + 88), i + 0.5);
      ASSERT_EQ(F64At(*data, at + 96), i * 2.0);
      if (kind == QVVectorObject::kCubic) ASSERT_EQ(F64At(*data, at + 112), i * 3.0) << i;
    }
    TestVectorOwner reader;
    auto& list = reader.ListFor(QVVectorObject::kStroke);
    QVVectorObject::LoadObjects(*data, &reader, list);
    ASSERT_EQ(list.GetCount(), 1);
    int i = 0;
    for (const QVVectorCurve* node = list.GetFirst()->GetFirstCurve(); node != nullptr;
         node = node->next, ++i) {
      SPointD control;
      ASSERT_TRUE(node->GetControlPoint(control, 0));
      ASSERT_EQ(node->x, i);
      ASSERT_EQ(control, (SPointD{i + 0.5, i * 2.0}));
    }
    EXPECT_EQ(i, kNodes);
  }
}

TEST(QVVectorStorageTest, ListsRoundTripInOrderWithoutSelection) {
  for (const uint32_t kind : {0u, QVVectorObject::kBezier, QVVectorObject::kCubic, QVVectorObject::kSpline}) {
    TestVectorOwner owner;
    QVVectorStroke* first = ThreeNodeStroke(owner, kind);
    QVVectorStroke* second = owner.NewStroke(kind);
    second->SetWidth(9);
    AddPoints(*second, {{-5, -5}});
    const auto data = QVVectorObject::SerializeObjects(owner.ListFor(QVVectorObject::kStroke));

    TestVectorOwner reader;
    QVVectorList<QVVectorObject>& list = reader.ListFor(QVVectorObject::kStroke);
    QVVectorObject::LoadObjects(*data, &reader, list);
    ASSERT_EQ(list.GetCount(), 2);
    const auto* a = static_cast<const QVVectorStroke*>(list.GetFirst());
    EXPECT_EQ(a->flags, first->flags & QVVectorObject::kStoredMask);
    EXPECT_FALSE(a->IsSelected());
    EXPECT_EQ(a->GetBounds(), first->GetBounds());
    EXPECT_TRUE(a->GetMainColor().IsEqual(first->GetMainColor()));
    EXPECT_TRUE(a->GetSubColor().IsEqual(first->GetSubColor()));
    EXPECT_EQ(a->GetOpacity(), 0.375);
    EXPECT_EQ(a->GetWidth(), 2.5);
    EXPECT_EQ(a->GetSeed(), -7);
    ExpectSameNodes(*first, *a);
    EXPECT_EQ(a->GetFirstCurve()->GetSelection(), 0u);
    EXPECT_EQ(static_cast<const QVVectorStroke*>(list.GetLast())->GetWidth(), 9);
  }
}

TEST(QVVectorStorageTest, EmptyValueLoadsNothing) {
  TestVectorOwner owner;
  const auto data = QVVectorObject::SerializeObjects(owner.ListFor(QVVectorObject::kFill));
  EXPECT_EQ(data->GetSize(), 0);
  QVVectorObject::LoadObjects(*data, &owner, owner.ListFor(QVVectorObject::kFill));
  EXPECT_EQ(owner.ListFor(QVVectorObject::kFill).GetCount(), 0);
}

TEST(QVVectorStorageTest, KindDataOfEveryObjectKindRoundTrips) {
  TestVectorOwner owner;
  QVVectorBalloon* balloon = owner.NewBalloon();
  balloon->SetBalloonFlags(0x312);
  balloon->SetBrushStyle(std::make_shared<QVBrushStyle>());
  balloon->SetFillStyle(std::make_shared<QVFillStyle>());
  balloon->SetWidth(1.25);
  QVVectorFill* fill = owner.NewFill();
  fill->SetFillStyle(balloon->GetFillStyle());
  QVVectorRuler* ruler = owner.NewRuler();
  ruler->SetRulerFlags(0x1000101);
  ruler->SetPoints({SPointD{1, 2}, {3, 4}, {5, 6}, {7, 8}});
  EXPECT_EQ(U32At(*balloon->Serialize(), 0), 72u + 24);
  EXPECT_EQ(U32At(*fill->Serialize(), 0), 72u + 4);
  EXPECT_EQ(U32At(*ruler->Serialize(), 0), 72u + 68);
  const std::array<uint32_t, 3> kinds{QVVectorObject::kBalloon, QVVectorObject::kFill,
                                      QVVectorObject::kRuler};
  for (const uint32_t kind : kinds) {
    const auto data = QVVectorObject::SerializeObjects(owner.ListFor(kind));
    TestVectorOwner reader;
    reader.m_styles = owner.m_styles;  // the same document's styles
    QVVectorObject::LoadObjects(*data, &reader, reader.ListFor(kind));
    ASSERT_EQ(reader.ListFor(kind).GetCount(), 1);
    const QVVectorObject* loaded = reader.ListFor(kind).GetFirst();
    if (kind == QVVectorObject::kBalloon) {
      const auto* b = static_cast<const QVVectorBalloon*>(loaded);
      EXPECT_EQ(b->GetBalloonFlags(), 0x312u);
      EXPECT_EQ(b->GetBrushStyle(), balloon->GetBrushStyle());
      EXPECT_EQ(b->GetFillStyle(), balloon->GetFillStyle());
      EXPECT_EQ(b->GetWidth(), 1.25);
      EXPECT_EQ(b->GetSeed(), balloon->GetSeed());
    } else if (kind == QVVectorObject::kFill) {
      EXPECT_EQ(loaded->GetFillStyle(), fill->GetFillStyle());
    } else {
      const auto* r = static_cast<const QVVectorRuler*>(loaded);
      EXPECT_EQ(r->GetRulerFlags(), 0x101u);
      EXPECT_EQ(r->GetPoints()[3], (SPointD{7, 8}));
    }
  }
  // An unknown style id leaves the style empty.
  TestVectorOwner stranger;
  QVVectorObject::LoadObjects(*QVVectorObject::SerializeObjects(owner.ListFor(QVVectorObject::kFill)),
                              &stranger, stranger.ListFor(QVVectorObject::kFill));
  EXPECT_FALSE(stranger.ListFor(QVVectorObject::kFill).GetFirst()->GetFillStyle());
}

TEST(QVVectorStorageTest, RulerWithoutPointsKeepsItsPointsOnLoad) {
  TestVectorOwner owner;
  QVVectorRuler* ruler = owner.NewRuler();
  const auto data = ruler->Serialize();
  EXPECT_EQ(U32At(*data, 0), 76u);
  TestVectorOwner reader;
  QVVectorRuler* target = reader.NewRuler();
  target->SetPoints({SPointD{9, 9}, {8, 8}, {7, 7}, {6, 6}});
  // Read the kind data straight into the existing ruler: 4 bytes, the points untouched.
  auto buffer = std::make_shared<QVDataStream>();
  QVData copy(*data);
  buffer->SwapData(copy);
  QVImportStream in(buffer);
  in.SetPosition(72);
  target->ReadKindData(in);
  EXPECT_EQ(in.GetPosition(), 76);
  EXPECT_EQ(target->GetPoints()[0], (SPointD{9, 9}));
  EXPECT_EQ(target->GetRulerFlags(), 1u);
}

// A value of three one-node strokes, the second damaged by `damage`.
void ExpectRejected(const std::function<void(QVData&, int32_t)>& damage, const char* what) {
  TestVectorOwner owner;
  for (int i = 0; i < 3; ++i) AddPoints(*owner.NewStroke(), {{static_cast<double>(i), 0}});
  auto data = QVVectorObject::SerializeObjects(owner.ListFor(QVVectorObject::kStroke));
  const int32_t record = data->GetSize() / 3;
  damage(*data, record);
  TestVectorOwner reader;
  QVVectorList<QVVectorObject>& list = reader.ListFor(QVVectorObject::kStroke);
  try {
    QVVectorObject::LoadObjects(*data, &reader, list);
    ADD_FAILURE() << what << ": no exception";
  } catch (const QVException& e) {
    EXPECT_EQ(e.GetCode(), 1) << what;
  }
  ASSERT_EQ(list.GetCount(), 1) << what;  // the whole first object stays, nothing more
  EXPECT_EQ(list.GetFirst()->GetCurveCount(), 1) << what;
}

TEST(QVVectorStorageTest, BadFramingAndValuesAreRejectedKeepingWholeObjects) {
  ExpectRejected([](QVData& d, int32_t r) { PutU32(d, r, 0); }, "zero header");
  ExpectRejected([](QVData& d, int32_t r) { PutU32(d, r, 40); }, "header under the common fields");
  ExpectRejected([](QVData& d, int32_t r) { PutU32(d, r + 8, 60); }, "curve record under 88");
  ExpectRejected([](QVData& d, int32_t r) { PutU32(d, r + 12, 200); }, "curve data outside the record");
  ExpectRejected([](QVData& d, int32_t r) { PutU32(d, r + 4, 500); }, "object data outside the header");
  ExpectRejected([](QVData& d, int32_t r) { PutU32(d, r + 16, 0x40000000); }, "count beyond the value");
  ExpectRejected([](QVData& d, int32_t r) { PutU32(d, r, 0xFFFFFFF0); }, "header beyond the value");
  ExpectRejected(
      [](QVData& d, int32_t r) {
        PutU32(d, r + 8, 0xF0000000);
        PutU32(d, r + 16, 0xFFFFFFFF);
      },
      "sizes whose product leaves 63 bits");
  ExpectRejected([](QVData& d, int32_t r) { PutF64(d, r + 88, std::numeric_limits<double>::infinity()); },
                 "infinite x");
  ExpectRejected([](QVData& d, int32_t r) { PutF64(d, r + 96, std::nan("")); }, "NaN y");
  // A control point is a coordinate too.
  TestVectorOwner owner;
  AddPoints(*owner.NewStroke(QVVectorObject::kBezier), {{1, 1}, {2, 2}});
  auto data = QVVectorObject::SerializeObjects(owner.ListFor(QVVectorObject::kStroke));
  PutF64(*data, 88 + 104 + 88 + 8, -std::numeric_limits<double>::infinity());
  TestVectorOwner reader;
  EXPECT_THROW(QVVectorObject::LoadObjects(*data, &reader, reader.ListFor(QVVectorObject::kStroke)),
               QVException);
  EXPECT_EQ(reader.ListFor(QVVectorObject::kStroke).GetCount(), 0);
  ExpectRejected([](QVData& d, int32_t r) { d.Delete(SRange{r + 10, 2 * r - 10}); }, "cut inside a record");
  // A header too short for the kind data would read into the curve records.
  ExpectRejected(
      [](QVData& d, int32_t r) {
        PutU32(d, r, 80);
        PutU32(d, r + 8, 96);
      },
      "kind data past the header");
}

}  // namespace
}  // namespace Quivane
