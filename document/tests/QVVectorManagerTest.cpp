#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "db/QVDB.h"
#include "document/QVVectorManager.h"
#include "document/layer/tests/LayerTestDocument.h"
#include "foundation/QVData.h"
#include "raster/SAffineMatrix.h"
#include "raster/brush/QVBrushDraw.h"
#include "raster/brush/QVBrushStyleManager.h"
#include "vector/QVVectorBalloon.h"
#include "vector/QVVectorFill.h"
#include "vector/QVVectorStroke.h"

namespace Quivane {
namespace {

using Testing::DBTestFolder;
using Testing::LayerDocumentTest;

std::shared_ptr<QVVectorManager> Manager(int32_t kind,
                                         const std::shared_ptr<QVBrushStyleManager>& styles = nullptr) {
  return std::make_shared<QVVectorManager>(std::weak_ptr<QVLayer>(), styles, kind);
}

void AddPoints(QVVectorObject& object, std::initializer_list<SPointD> points) {
  for (const SPointD& p : points) {
    QVVectorCurve* node = object.AppendCurve();
    node->x = p.x;
    node->y = p.y;
  }
}

TEST(QVVectorManagerTest, EachKindHoldsItsClasses) {
  // Columns: stroke, fill, balloon, ruler.
  const bool allowed[6][4] = {{true, true, false, false}, {false, false, true, false},
                              {true, true, false, false}, {false, false, true, false},
                              {true, true, true, true},   {false, false, false, true}};
  for (int32_t kind = 0; kind < 6; ++kind) {
    auto manager = Manager(kind);
    EXPECT_EQ(manager->CreateStroke(0) != nullptr, allowed[kind][0]) << kind;
    EXPECT_EQ(manager->CreateFill(0) != nullptr, allowed[kind][1]) << kind;
    EXPECT_EQ(manager->CreateBalloon(0) != nullptr, allowed[kind][2]) << kind;
    EXPECT_EQ(manager->CreateRuler(0) != nullptr, allowed[kind][3]) << kind;
    // A refused class creates no list.
    EXPECT_EQ(manager->GetStrokeList() != nullptr, allowed[kind][0]) << kind;
    EXPECT_EQ(manager->GetRulerList() != nullptr, allowed[kind][3]) << kind;
  }
  auto all = Manager(4);
  QVVectorObject* fill = all->CreateObject(0x2 | 0x20);
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(fill->flags, 0x122u);
  EXPECT_NE(dynamic_cast<QVVectorFill*>(fill), nullptr);
  EXPECT_EQ(fill->GetOwner(), all.get());
  EXPECT_EQ(all->CreateObject(0x8)->flags, 0x108u);
  EXPECT_EQ(all->CreateObject(0x5)->flags, 0x5u);  // stroke first
  EXPECT_EQ(all->CreateObject(0x10), nullptr);
  EXPECT_EQ(all->GetObjectCount(), 1);
  EXPECT_EQ(all->GetFillObjectCount(), 1);
  EXPECT_EQ(all->GetFrameObjectCount(), 1);
}

TEST(QVVectorManagerTest, CopiesOnlyBetweenCompatibleKinds) {
  auto source = Manager(0);
  AddPoints(*source->CreateStroke(0), {{1, 1}, {2, 2}});
  source->CreateStroke(0)->Select();
  auto resizable = Manager(2);
  resizable->CopyFrom(*source, false);
  ASSERT_EQ(resizable->GetObjectCount(), 2);
  EXPECT_EQ(resizable->GetFirstObject()->GetCurveCount(), 2);
  EXPECT_FALSE(resizable->GetLastObject()->IsSelected());
  EXPECT_EQ(resizable->GetFirstObject()->GetOwner(), resizable.get());

  auto balloons = Manager(1);
  balloons->CreateBalloon(0);
  balloons->CopyFrom(*source, true);
  EXPECT_EQ(balloons->GetFrameObjectCount(), 1);
  EXPECT_FALSE(balloons->GetStrokeList());
  source->CopyFrom(*balloons, true);
  EXPECT_EQ(source->GetObjectCount(), 2);

  // An empty source list empties the own one only with clearFirst.
  auto empty = Manager(0);
  empty->CreateStrokeList();
  resizable->CopyFrom(*empty, false);
  EXPECT_EQ(resizable->GetObjectCount(), 2);
  resizable->CopyFrom(*empty, true);
  EXPECT_EQ(resizable->GetObjectCount(), 0);

  auto selected = Manager(0);
  selected->CopySelectedFrom(*source);
  EXPECT_EQ(selected->GetObjectCount(), 1);
  EXPECT_FALSE(selected->GetFillList());
}

TEST(QVVectorManagerTest, RemovingAHeadBalloonFreesTheJoinedOneAfterIt) {
  auto manager = Manager(1);
  auto* head = static_cast<QVVectorBalloon*>(manager->CreateBalloon(0));
  auto* joined = static_cast<QVVectorBalloon*>(manager->CreateBalloon(0));
  auto* third = static_cast<QVVectorBalloon*>(manager->CreateBalloon(0));
  joined->SetBalloonFlags(0x2 | 0x10);
  third->SetBalloonFlags(0x2 | 0x10);
  // A balloon that is itself joined leaves its successor as it is.
  manager->RemoveObject(joined);
  EXPECT_EQ(third->GetBalloonFlags(), 0x12u);
  manager->RemoveObject(head);
  EXPECT_EQ(third->GetBalloonFlags(), 0x10u);
  EXPECT_EQ(manager->GetFrameObjectCount(), 1);
}

TEST(QVVectorManagerTest, RemoveObjectsAtWalksPositionsOfTheListBefore) {
  struct SCase {
    QVVectorManager::IndexList indices;
    std::vector<double> left;
  };
  const SCase cases[] = {{{0, 2}, {1}}, {{5}, {0, 1, 2}}, {{1, 1}, {0}}, {{}, {0, 1, 2}}, {{2, 7}, {0, 1}}};
  for (const SCase& c : cases) {
    auto manager = Manager(0);
    for (int i = 0; i < 3; ++i) AddPoints(*manager->CreateStroke(0), {{static_cast<double>(i), 0}});
    manager->RemoveObjectsAt(c.indices, {}, {});
    std::vector<double> left;
    for (QVVectorObject* o = manager->GetFirstObject(); o != nullptr; o = o->next) {
      left.push_back(o->GetFirstCurve()->x);
    }
    EXPECT_EQ(left, c.left);
  }
}

TEST(QVVectorManagerTest, ActiveObjectQueriesAndBounds) {
  auto manager = Manager(4);
  EXPECT_EQ(manager->GetActiveObject(), nullptr);
  EXPECT_TRUE(manager->AreAllSelected());
  QVVectorObject* stroke = manager->CreateStroke(0);
  QVVectorObject* ruler = manager->CreateRuler(0);
  EXPECT_EQ(manager->GetActiveObject(), ruler);
  stroke->Select();
  EXPECT_EQ(manager->GetActiveObject(), stroke);
  EXPECT_TRUE(manager->HasSelectedObjects());
  EXPECT_FALSE(manager->AreAllSelected());
  stroke->SetBounds(SRect{0, 0, 10, 10});
  ruler->SetBounds(SRect{20, 20, 30, 30});
  EXPECT_EQ(manager->GetBounds(false), (SRect{0, 0, 30, 30}));
  EXPECT_EQ(manager->GetBounds(true), (SRect{0, 0, 10, 10}));
  stroke->SetWidth(3.5);
  EXPECT_EQ(manager->GetMaxLineWidth(true), 3.5);
  QVVectorManager::IndexList strokes, fills, balloons;
  manager->CollectIndicesInRect(SRect{0, 0, 10, 10}, strokes, fills, balloons);
  EXPECT_EQ(strokes, QVVectorManager::IndexList{0});
  strokes.clear();
  manager->CollectIndicesInRect(SRect{1, 0, 10, 10}, strokes, fills, balloons);  // only overlaps
  EXPECT_TRUE(strokes.empty());
  manager->DeselectAll();
  EXPECT_FALSE(manager->HasSelectedObjects());
  manager->RemoveAllObjects();
  EXPECT_FALSE(manager->HasObjects());
}

TEST(QVVectorManagerTest, TransformScalesLinesAndTheirStyles) {
  auto styles = std::make_shared<QVBrushStyleManager>();
  auto manager = Manager(0, styles);
  auto* stroke = static_cast<QVVectorStroke*>(manager->CreateStroke(0x10));
  stroke->SetBrushStyle(std::make_shared<QVBrushStyle>());
  stroke->SetWidth(2);
  AddPoints(*stroke, {{1, 1}, {5, 1}});
  SRect bounds;
  SAffineMatrix doubled;
  doubled.a = 2;
  doubled.d = 2;
  manager->Transform(doubled, 2, false, true, false, bounds);
  EXPECT_EQ(stroke->GetWidth(), 4);
  EXPECT_EQ(stroke->GetLastCurve()->GetPoint(), (SPointD{10, 2}));
  EXPECT_EQ(stroke->GetBrushStyle()->GetScale(), 2);
  EXPECT_EQ(styles->FindBrushStyle(stroke->GetBrushStyle()->GetElementId()), stroke->GetBrushStyle());
  EXPECT_EQ(bounds, stroke->GetBounds());
  SRect moved;
  manager->OffsetObjects(SPoint{10, 0}, false, moved);
  EXPECT_EQ(stroke->GetFirstCurve()->x, 12);
}

// Vector content of a layer in a native document.
class QVVectorManagerStorageTest : public LayerDocumentTest {
 protected:
  void SetUp() override {
    LayerDocumentTest::SetUp();
    QVVectorObjectList::RegisterScheme(schemes);
    layer = Leaf();
    styles = std::make_shared<QVBrushStyleManager>();
  }

  void Open(QVDB& db) { db.Open(QVDB::kSQLiteDriverTag, DBTestFolder::Q(path), false); }
  std::string Script(const std::string& mode) const {
    const std::string command =
        "python3 '" + std::string(QV_TEST_SOURCE_DIR) + "/vector_data.py' '" + path + "' " + mode + " 2>&1";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[4096];
      size_t n;
      while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
      pclose(pipe);
    }
    return output;
  }

  // A three-node stroke of each curve kind with distinct values in every field.
  std::shared_ptr<QVVectorManager> Filled() {
    auto manager = std::make_shared<QVVectorManager>(layer, styles, 0);
    for (const uint32_t kind : {0u, 0x20u, 0x40u}) {
      auto* stroke = static_cast<QVVectorStroke*>(manager->CreateStroke(kind));
      stroke->SetWidth(1.5 + kind);
      stroke->SetSeed(static_cast<int32_t>(kind) - 3);
      stroke->SetMainColor(QVRGBColor::FromRaw(0x11223344, 2, 3));
      stroke->SetOpacity(0.3);
      AddPoints(*stroke, {{0.1, 0.2}, {10.3, -5.5}, {20.25, 7}});
      int i = 0;
      for (QVVectorCurve* node = stroke->GetFirstCurve(); node != nullptr; node = node->next, ++i) {
        node->SetControlPoint(SPointD{i * 1.25, kind + 0.5}, 0);
        node->SetControlPoint(SPointD{-i * 1.0, 0.75}, 1);
        node->pressure = 0.2f + 0.1f * static_cast<float>(i);
        node->tipDirectionY = -0.5f;
        node->plotSeed = 100 * i + 7;
        node->plotCount = 3 * i;
        node->flags = 0x2001u | QVVectorCurve::kSelected;
      }
      SRect changed;
      stroke->UpdateBounds(changed);
      stroke->Select();
    }
    manager->CreateFillList();  // stays empty
    return manager;
  }

  static std::string Hex(const void* bytes, size_t n) {
    std::string out;
    char digits[3];
    for (size_t i = 0; i < n; ++i) {
      std::snprintf(digits, sizeof digits, "%02x", static_cast<const uint8_t*>(bytes)[i]);
      out += digits;
    }
    return out;
  }
  template <class T>
  static std::string BigEndianHex(T value) {
    auto bits = std::bit_cast<std::conditional_t<sizeof(T) == 8, uint64_t, uint32_t>>(value);
    uint8_t bytes[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<uint8_t>(bits >> (8 * (sizeof(T) - 1 - i)));
    return Hex(bytes, sizeof(T));
  }

  // What the decoder must print for a stroke list, from the objects in memory.
  static std::string Expected(const QVVectorObjectList& list, int32_t totalBytes) {
    std::ostringstream out;
    out << "list " << list.GetIndex() << " bytes=" << totalBytes << "\n";
    for (const QVVectorObject* object = list.GetFirst(); object != nullptr; object = object->next) {
      const auto* stroke = static_cast<const QVVectorStroke*>(object);
      const int32_t kindBytes = object->flags & 0x40 ? 32 : object->flags & 0x20 ? 16 : 0;
      const SRect& b = object->GetBounds();
      out << "object header=88 data=72 curve=" << 88 + kindBytes << " at=88 count=" << object->GetCurveCount()
          << " flags=0x" << std::hex << (object->flags & 0xFFFFFF) << std::dec << " bounds=" << b.left << ","
          << b.top << "," << b.right << "," << b.bottom << " colours=" << object->GetMainColor().GetRed()
          << ",2,3," << 0xFFFFFFFFu << "," << 0xFFFFFFFFu << "," << 0xFFFFFFFFu
          << " opacity=" << BigEndianHex(0.3) << " kind=" << BigEndianHex(int32_t{0})
          << BigEndianHex(stroke->GetWidth()) << BigEndianHex(stroke->GetSeed()) << "\n";
      for (const QVVectorCurve* node = object->GetFirstCurve(); node != nullptr; node = node->next) {
        out << "curve x=" << BigEndianHex(node->x) << " y=" << BigEndianHex(node->y)
            << " bounds=" << node->bounds.left << "," << node->bounds.top << "," << node->bounds.right << ","
            << node->bounds.bottom << " flags=0x" << std::hex << (node->flags & 0xFFFFFF) << std::dec
            << " values=";
        const float values[] = {node->pressure,      node->tilt,          node->velocity, node->rotation,
                                node->fade,          node->size,          node->density,  node->tipLength,
                                node->tipDirectionX, node->tipDirectionY, node->plotCarry};
        for (size_t i = 0; i < 11; ++i) out << (i ? "," : "") << BigEndianHex(values[i]);
        out << " seed=" << node->plotSeed << " dabs=" << node->plotCount << " kind=";
        SPointD c;
        if (node->GetControlPoint(c, 0)) out << BigEndianHex(c.x) << BigEndianHex(c.y);
        if (kindBytes == 32) {
          node->GetControlPoint(c, 1);
          out << BigEndianHex(c.x) << BigEndianHex(c.y);
        }
        out << "\n";
      }
    }
    return out.str();
  }

  DBTestFolder folder;
  std::string path = folder.File("page.vqd");
  QVLayer::Pointer layer;
  std::shared_ptr<QVBrushStyleManager> styles;
};

TEST_F(QVVectorManagerStorageTest, StoredRecordsDecodeFieldForField) {
  auto manager = Filled();
  uint32_t strokeId = 0, fillId = 0, balloonId = 77;
  {
    QVDB db;
    Open(db);
    manager->WriteLists(db, strokeId, fillId, balloonId);
    db.Close();
  }
  EXPECT_NE(strokeId, 0u);
  EXPECT_NE(fillId, 0u);
  EXPECT_EQ(balloonId, 77u);  // no balloon list: untouched
  const std::string dump = Script("dump");
  // The straight stroke's record is 352 bytes; Bezier and cubic records have curve records of 104
  // and 120 bytes.
  const int32_t bytes = 352 + (88 + 3 * 104) + (88 + 3 * 120);
  EXPECT_NE(dump.find(Expected(*manager->GetStrokeList(), bytes)), std::string::npos) << dump;
  EXPECT_NE(dump.find("list " + std::to_string(fillId) + " bytes=0\n"), std::string::npos) << dump;
  EXPECT_EQ(dump.find("0x1000000"), std::string::npos);  // no selection bit anywhere
}

TEST_F(QVVectorManagerStorageTest, ListsReadBackAlsoWithLongerKindData) {
  auto manager = Filled();
  uint32_t strokeId = 0, fillId = 0, balloonId = 0;
  {
    QVDB db;
    Open(db);
    manager->WriteLists(db, strokeId, fillId, balloonId);
    db.Close();
  }
  for (const char* stage : {"as written", "padded"}) {
    if (std::string(stage) == "padded") ASSERT_EQ(Script("pad"), "");
    auto read = std::make_shared<QVVectorManager>(layer, styles, 0);
    QVDB db;
    Open(db);
    read->ReadLists(db, strokeId, fillId, 999);
    db.Close();
    ASSERT_TRUE(read->GetStrokeList()) << stage;
    ASSERT_TRUE(read->GetFillList()) << stage;
    EXPECT_FALSE(read->GetBalloonList()) << stage;  // no such row
    EXPECT_EQ(read->GetFillObjectCount(), 0) << stage;
    EXPECT_EQ(read->GetStrokeList()->GetIndex(), static_cast<int32_t>(strokeId));
    // Field for field, order kept: the same decode of the records written again.
    const auto again = QVVectorObject::SerializeObjects(read->GetStrokeList()->GetObjects());
    const auto original = QVVectorObject::SerializeObjects(manager->GetStrokeList()->GetObjects());
    ASSERT_EQ(again->GetSize(), original->GetSize()) << stage;
    EXPECT_EQ(std::memcmp(again->GetBuffer(), original->GetBuffer(), static_cast<size_t>(again->GetSize())),
              0)
        << stage;
    EXPECT_FALSE(read->GetFirstObject()->IsSelected());
  }
}

TEST_F(QVVectorManagerStorageTest, NothingIsWrittenWithoutLists) {
  auto manager = std::make_shared<QVVectorManager>(layer, styles, 0);
  manager->CreateRulerList();
  uint32_t strokeId = 5, fillId = 6, balloonId = 7;
  QVDB db;
  Open(db);
  manager->WriteLists(db, strokeId, fillId, balloonId);
  EXPECT_EQ(strokeId, 5u);
  EXPECT_EQ(fillId, 6u);
  EXPECT_EQ(balloonId, 7u);
  db.Close();
  const std::string rows = Testing::RunSQLiteShell(path, "SELECT COUNT(*) FROM VectorObjectList;");
  EXPECT_TRUE(rows == "0\n" || rows.find("no such table") != std::string::npos) << rows;
}

// Counts the dabs and the filled polygons a manager draws.
class CountingDraw : public QVBrushDraw {
 public:
  void PlotDab(const SVectorPointData& record, bool visible, SPlotState& state) override {
    ++dabs;
    QVBrushPlot::PlotDab(record, visible, state);
  }
  void FlushPolyline() override {
    ++polygons;
    polygonsBeforeFirstDab += dabs == 0 ? 1 : 0;
  }
  int dabs = 0;
  int polygons = 0;
  int polygonsBeforeFirstDab = 0;
};

TEST(QVVectorManagerTest, DrawingPassesFollowTheKind) {
  auto styles = std::make_shared<QVBrushStyleManager>();
  for (const int32_t kind : {0, 1, 3}) {
    auto manager = Manager(kind, styles);
    for (int i = 0; i < 2; ++i) {
      QVVectorObject* line = kind == 0 ? manager->CreateStroke(0x10) : manager->CreateBalloon(0x10);
      QVVectorObject* area = kind == 0 ? manager->CreateFill(0x10) : line;
      line->SetBrushStyle(std::make_shared<QVBrushStyle>());
      line->SetWidth(2);
      AddPoints(*line, {{0, 0}, {10, 0}, {10, 10}});
      if (area != line) AddPoints(*area, {{0, 0}, {10, 0}, {10, 10}});
      SRect changed;
      line->UpdateBounds(changed);
      area->UpdateBounds(changed);
    }
    CountingDraw drawer;
    manager->Draw(drawer);
    CountingDraw frames;
    manager->DrawFrames(frames, true);
    if (kind == 0) {
      EXPECT_GT(drawer.dabs, 0);
      EXPECT_EQ(drawer.polygons, 2);  // the fills after the strokes
      EXPECT_EQ(drawer.polygonsBeforeFirstDab, 0);
      EXPECT_EQ(frames.polygons, 0);
    } else if (kind == 1) {
      EXPECT_GT(drawer.dabs, 0);
      EXPECT_EQ(drawer.polygonsBeforeFirstDab, 2);  // the fill pass first
      EXPECT_EQ(frames.polygons, 0);
    } else {
      EXPECT_EQ(drawer.dabs, 0);  // frame borders draw only as frames
      EXPECT_EQ(frames.polygons, 2);
    }
  }
}

TEST(QVVectorManagerTest, TransformersReshapeObjectsOrTheirDrawnCopies) {
  auto styles = std::make_shared<QVBrushStyleManager>();
  auto manager = Manager(0, styles);
  QVVectorObject* stroke = manager->CreateStroke(0x10);
  stroke->SetBrushStyle(std::make_shared<QVBrushStyle>());
  stroke->SetWidth(2);
  AddPoints(*stroke, {{0, 0}, {10, 0}});
  QVVectorObject* fill = manager->CreateFill(0x10);
  AddPoints(*fill, {{0, 0}, {4, 0}, {4, 4}});
  std::vector<double> scales;
  const QVVectorManager::Transformer shift = [&](QVVectorObject& object, double lineScale,
                                                 QVBrushStyleManager* given) {
    EXPECT_EQ(given, styles.get());
    scales.push_back(lineScale);
    SRect moved;
    object.Offset(100, 0, moved);
  };
  CountingDraw drawer;
  manager->DrawTransformed(drawer, shift, 0.5);
  EXPECT_EQ(scales, (std::vector<double>{0.5, 0.5}));
  EXPECT_EQ(drawer.polygons, 1);
  EXPECT_GT(drawer.dabs, 0);
  EXPECT_EQ(stroke->GetFirstCurve()->x, 0);  // the manager's own objects stay
  EXPECT_EQ(fill->GetFirstCurve()->x, 0);
  // The temporaries went back: the next objects reuse their chunks.
  QVVectorObject* next = manager->CreateStroke(0);
  EXPECT_EQ(next->GetCurveCount(), 0);

  fill->Select();
  SRect bounds;
  scales.clear();
  manager->TransformObjects(shift, true, bounds);
  EXPECT_EQ(scales, std::vector<double>{1.0});
  EXPECT_EQ(fill->GetFirstCurve()->x, 100);
  EXPECT_EQ(stroke->GetFirstCurve()->x, 0);
  EXPECT_EQ(bounds.right, fill->GetBounds().right);
}

TEST(QVVectorManagerTest, ObjectsRunThroughATransformerGetTheirCornerTipsAgain) {
  auto manager = Manager(0);
  QVVectorObject* stroke = manager->CreateStroke(QVVectorObject::kStraight);
  stroke->SetBrushStyle(std::make_shared<QVBrushStyle>());
  stroke->SetWidth(10);
  AddPoints(*stroke, {{0, 0}, {20, 0}, {20, 20}});
  QVVectorCurve* middle = stroke->GetFirstCurve()->next;
  middle->flags |= QVVectorCurve::kTipWanted;
  // The transformer bends the line back on itself: the tip it had no longer fits.
  middle->SetCornerTip(1, SPointD{0, 1});
  const QVVectorManager::Transformer straighten = [](QVVectorObject& object, double, QVBrushStyleManager*) {
    object.GetLastCurve()->x = 40;
    object.GetLastCurve()->y = 0;
  };
  SRect bounds;
  manager->TransformObjects(straighten, false, bounds);
  // A straight run has no outer corner: the edges never meet.
  EXPECT_EQ(middle->flags & QVVectorCurve::kTipValid, 0u);
}

TEST(QVVectorManagerTest, SubdivideAllLeavesNoSegmentAboveTheMaximum) {
  auto manager = Manager(0);
  AddPoints(*manager->CreateStroke(QVVectorObject::kStraight), {{0, 0}, {100, 0}, {100, 7}});
  AddPoints(*manager->CreateStroke(QVVectorObject::kSpline), {{0, 50}, {60, 90}, {120, 50}});
  AddPoints(*manager->CreateFill(QVVectorObject::kStraight), {{0, 0}, {30, 0}, {0, 30}});
  SRect bounds;
  manager->SubdivideAll(10, bounds);
  // Straight-segment objects are replaced by splines through their nodes before the split.
  QVVectorObject* straight = manager->GetStrokeList()->GetFirst();
  QVVectorObject* spline = straight->next;
  QVVectorObject* fill = manager->GetFillList()->GetFirst();
  for (QVVectorObject* object : {straight, spline, fill}) {
    EXPECT_TRUE(object->flags & QVVectorObject::kSpline);
    for (const QVVectorCurve* node = object->GetFirstCurve(); node != nullptr; node = node->next) {
      EXPECT_LE(node->GetSegmentLength(), 10 + 1e-9);
    }
  }
  const auto hasNode = [](const QVVectorObject* object, SPointD point) {
    for (const QVVectorCurve* node = object->GetFirstCurve(); node != nullptr; node = node->next) {
      if (node->GetPoint() == point) return true;
    }
    return false;
  };
  for (SPointD point : {SPointD{0, 0}, SPointD{100, 0}, SPointD{100, 7}})
    EXPECT_TRUE(hasNode(straight, point));
  for (SPointD point : {SPointD{0, 0}, SPointD{30, 0}, SPointD{0, 30}}) EXPECT_TRUE(hasNode(fill, point));
  EXPECT_EQ(straight->flags & QVVectorObject::kStraight, 0u);
  EXPECT_GT(spline->GetCurveCount(), 3);
  EXPECT_GE(bounds.right, 120);
  // A maximum of zero changes nothing.
  const int32_t count = straight->GetCurveCount();
  manager->SubdivideAll(0, bounds);
  EXPECT_EQ(manager->GetStrokeList()->GetFirst()->GetCurveCount(), count);
}

TEST(QVVectorManagerTest, EarlierColumnFormLoadsEachBufferGiven) {
  auto source = Manager(0);
  AddPoints(*source->CreateStroke(0), {{4, 4}});
  const auto data = QVVectorObject::SerializeObjects(source->GetStrokeList()->GetObjects());
  auto manager = Manager(0);
  manager->ReadListsFromData(data, std::make_shared<QVData>(), nullptr);
  EXPECT_EQ(manager->GetObjectCount(), 1);
  ASSERT_TRUE(manager->GetFillList());
  EXPECT_EQ(manager->GetFillObjectCount(), 0);
  EXPECT_FALSE(manager->GetBalloonList());
}

}  // namespace
}  // namespace Quivane
