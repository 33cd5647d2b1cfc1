#include "document/QVVectorManager.h"

#include <algorithm>

#include "document/layer/QVLayer.h"
#include "foundation/QVData.h"
#include "raster/SAffineMatrix.h"
#include "raster/brush/QVBrushDraw.h"
#include "raster/brush/QVBrushStyleManager.h"
#include "vector/QVVectorBalloon.h"

namespace Quivane {
namespace {

// The kind of comic-frame folders, whose balloons are frame borders.
constexpr int32_t kFrameKind = 3;
constexpr int32_t kBalloonKind = 1;
// The balloon flag of a balloon joined to the one before it.
constexpr uint32_t kJoinedToPrevious = 0x2;

QVVectorObject* First(const QVVectorObjectList::Pointer& list) { return list ? list->GetFirst() : nullptr; }
QVVectorObject* Last(const QVVectorObjectList::Pointer& list) { return list ? list->GetLast() : nullptr; }
int32_t Count(const QVVectorObjectList::Pointer& list) { return list ? list->GetCount() : 0; }

bool IsSelected(const QVVectorObject* object) { return (object->flags & QVVectorObject::kSelected) != 0; }

}  // namespace

QVVectorManager::QVVectorManager(std::weak_ptr<QVLayer> layer, std::weak_ptr<QVBrushStyleManager> styles,
                                 int32_t kind)
    : m_layer(std::move(layer)), m_styles(std::move(styles)), m_kind(kind) {}

QVVectorManager::~QVVectorManager() {
  m_strokes.reset();
  m_fills.reset();
  m_balloons.reset();
  m_rulers.reset();
  m_layer.reset();
  m_styles.reset();
  m_pools.reset();
}

QVVectorMemoryManager& QVVectorManager::GetMemoryManager() {
  if (!m_pools) m_pools = std::make_unique<QVVectorMemoryManager>();
  return *m_pools;
}

QVVectorObjectList::Pointer QVVectorManager::NewList(QVVectorObjectList::Pool* pool) {
  return QVVectorObjectList::CreateEmpty(m_layer.lock(), pool);
}

void QVVectorManager::CreateStrokeList() { m_strokes = NewList(GetMemoryManager().GetStrokePool()); }
void QVVectorManager::CreateFillList() { m_fills = NewList(GetMemoryManager().GetFillPool()); }
void QVVectorManager::CreateBalloonList() { m_balloons = NewList(GetMemoryManager().GetBalloonPool()); }
void QVVectorManager::CreateRulerList() { m_rulers = NewList(GetMemoryManager().GetRulerPool()); }

QVVectorObject* QVVectorManager::GetFirstObject() const { return First(m_strokes); }
QVVectorObject* QVVectorManager::GetLastObject() const { return Last(m_strokes); }
int32_t QVVectorManager::GetObjectCount() const { return Count(m_strokes); }
QVVectorObject* QVVectorManager::GetFirstFillObject() const { return First(m_fills); }
QVVectorObject* QVVectorManager::GetLastFillObject() const { return Last(m_fills); }
int32_t QVVectorManager::GetFillObjectCount() const { return Count(m_fills); }
QVVectorObject* QVVectorManager::GetFirstFrameObject() const { return First(m_balloons); }
QVVectorObject* QVVectorManager::GetLastFrameObject() const { return Last(m_balloons); }
int32_t QVVectorManager::GetFrameObjectCount() const { return Count(m_balloons); }
QVVectorObject* QVVectorManager::GetFirstRulerObject() const { return First(m_rulers); }
QVVectorObject* QVVectorManager::GetLastRulerObject() const { return Last(m_rulers); }

QVVectorObject* QVVectorManager::Insert(QVVectorObjectList::Pointer& list, void (QVVectorManager::*create)(),
                                        uint32_t flags, QVVectorObject* before) {
  if (!list) (this->*create)();
  return list->InsertObject(this, flags, before);
}

QVVectorObject* QVVectorManager::InsertStroke(uint32_t flags, QVVectorObject* before) {
  if (!HoldsStrokes()) return nullptr;
  return Insert(m_strokes, &QVVectorManager::CreateStrokeList, flags | QVVectorObject::kStroke, before);
}

QVVectorObject* QVVectorManager::InsertFill(uint32_t flags, QVVectorObject* before) {
  if (!HoldsStrokes()) return nullptr;
  return Insert(m_fills, &QVVectorManager::CreateFillList,
                flags | QVVectorObject::kFill | QVVectorObject::kClosed, before);
}

QVVectorObject* QVVectorManager::InsertBalloon(uint32_t flags, QVVectorObject* before) {
  if (!HoldsBalloons()) return nullptr;
  return Insert(m_balloons, &QVVectorManager::CreateBalloonList,
                flags | QVVectorObject::kBalloon | QVVectorObject::kClosed, before);
}

QVVectorObject* QVVectorManager::InsertRuler(uint32_t flags, QVVectorObject* before) {
  if (!HoldsRulers()) return nullptr;
  return Insert(m_rulers, &QVVectorManager::CreateRulerList, flags | QVVectorObject::kRuler, before);
}

QVVectorObject* QVVectorManager::InsertObject(uint32_t flags, QVVectorObject* before) {
  if (flags & QVVectorObject::kStroke) return InsertStroke(flags, before);
  if (flags & QVVectorObject::kFill) return InsertFill(flags, before);
  if (flags & QVVectorObject::kBalloon) return InsertBalloon(flags, before);
  if (flags & QVVectorObject::kRuler) return InsertRuler(flags, before);
  return nullptr;
}

void QVVectorManager::RemoveStroke(QVVectorObject* object) {
  if (m_strokes) m_strokes->RemoveObject(object);
}

void QVVectorManager::RemoveFill(QVVectorObject* object) {
  if (m_fills) m_fills->RemoveObject(object);
}

void QVVectorManager::RemoveBalloon(QVVectorObject* object) {
  if (!m_balloons) return;
  const auto* balloon = dynamic_cast<const QVVectorBalloon*>(object);
  auto* following = dynamic_cast<QVVectorBalloon*>(object->next);
  if (balloon != nullptr && !(balloon->GetBalloonFlags() & kJoinedToPrevious) && following != nullptr &&
      (following->GetBalloonFlags() & kJoinedToPrevious)) {
    following->SetBalloonFlags(following->GetBalloonFlags() & ~kJoinedToPrevious);
  }
  m_balloons->RemoveObject(object);
}

void QVVectorManager::RemoveRuler(QVVectorObject* object) {
  if (m_rulers) m_rulers->RemoveObject(object);
}

void QVVectorManager::RemoveObject(QVVectorObject* object) {
  if (object->flags & QVVectorObject::kStroke) {
    RemoveStroke(object);
  } else if (object->flags & QVVectorObject::kFill) {
    RemoveFill(object);
  } else if (object->flags & QVVectorObject::kBalloon) {
    RemoveBalloon(object);
  } else if (object->flags & QVVectorObject::kRuler) {
    RemoveRuler(object);
  }
}

std::vector<QVVectorObjectList*> QVVectorManager::Lists() const {
  std::vector<QVVectorObjectList*> lists;
  for (const auto& list : {m_strokes, m_fills, m_balloons, m_rulers}) {
    if (list) lists.push_back(list.get());
  }
  return lists;
}

void QVVectorManager::RemoveAllObjects() {
  for (QVVectorObjectList* list : Lists()) list->Clear();
}

void QVVectorManager::RemoveObjectsAt(const IndexList& strokes, const IndexList& fills,
                                      const IndexList& balloons) {
  if (m_strokes) m_strokes->RemoveAtIndices(strokes);
  if (m_fills) m_fills->RemoveAtIndices(fills);
  if (m_balloons) m_balloons->RemoveAtIndices(balloons);
}

bool QVVectorManager::HasObjects() const {
  const auto lists = Lists();
  return std::any_of(lists.begin(), lists.end(),
                     [](const QVVectorObjectList* list) { return list->GetCount() != 0; });
}

bool QVVectorManager::HasSelectedObjects() const {
  const auto lists = Lists();
  return std::any_of(lists.begin(), lists.end(),
                     [](const QVVectorObjectList* list) { return list->AnySelected(); });
}

bool QVVectorManager::AreAllSelected() const {
  const auto lists = Lists();
  return std::all_of(lists.begin(), lists.end(),
                     [](const QVVectorObjectList* list) { return list->AllSelected(); });
}

QVVectorObject* QVVectorManager::GetActiveObject() const {
  const QVVectorObjectList::Pointer order[] = {m_rulers, m_balloons, m_strokes, m_fills};
  for (const auto& list : order) {
    for (QVVectorObject* object = First(list); object != nullptr; object = object->next) {
      if (IsSelected(object)) return object;
    }
  }
  for (const auto& list : order) {
    if (QVVectorObject* first = First(list)) return first;
  }
  return nullptr;
}

SRect QVVectorManager::GetBounds(bool selectedOnly) const {
  SRect bounds;
  for (const QVVectorObjectList* list : Lists()) bounds.Union(list->GetBounds(selectedOnly));
  return bounds;
}

SRect QVVectorManager::GetBoundsAt(const IndexList& strokes, const IndexList& fills,
                                   const IndexList& balloons) const {
  SRect bounds;
  if (m_strokes) m_strokes->GetBoundsAtIndices(strokes, bounds);
  if (m_fills) m_fills->GetBoundsAtIndices(fills, bounds);
  if (m_balloons) m_balloons->GetBoundsAtIndices(balloons, bounds);
  return bounds;
}

double QVVectorManager::GetMaxLineWidth(bool selectedOnly) const {
  double widest = 0.0;
  for (const auto& list : {m_balloons, m_strokes}) {
    for (const QVVectorObject* object = First(list); object != nullptr; object = object->next) {
      if (!selectedOnly || IsSelected(object)) widest = std::max(widest, object->GetWidth());
    }
  }
  return widest;
}

void QVVectorManager::CollectIndicesInRect(const SRect& rect, IndexList& strokes, IndexList& fills,
                                           IndexList& balloons) const {
  if (m_strokes) m_strokes->CollectIndicesInRect(rect, strokes);
  if (m_fills) m_fills->CollectIndicesInRect(rect, fills);
  if (m_balloons) m_balloons->CollectIndicesInRect(rect, balloons);
}

void QVVectorManager::CollectIndicesOf(const std::set<const QVVectorObject*>& objects, IndexList& strokes,
                                       IndexList& fills, IndexList& balloons) const {
  if (m_strokes) m_strokes->CollectIndicesOfSet(objects, strokes);
  if (m_fills) m_fills->CollectIndicesOfSet(objects, fills);
  if (m_balloons) m_balloons->CollectIndicesOfSet(objects, balloons);
}

void QVVectorManager::CollectSelectedObjects(std::vector<QVVectorObject*>& objects) const {
  for (const QVVectorObjectList* list : Lists()) list->CollectSelected(objects);
}

void QVVectorManager::CollectPointSelectedObjects(std::vector<QVVectorObject*>& objects) const {
  for (const QVVectorObjectList* list : Lists()) list->CollectWithSelectedNodes(objects);
}

void QVVectorManager::DeselectAll() {
  for (QVVectorObjectList* list : Lists()) list->DeselectAll();
}

void QVVectorManager::OffsetObjects(SPoint offset, bool selectedOnly, SRect& bounds) {
  for (QVVectorObjectList* list : Lists()) list->OffsetObjects(offset.x, offset.y, selectedOnly, bounds);
}

void QVVectorManager::Transform(const SAffineMatrix& matrix, double lineScale, bool selectedOnly,
                                bool keepCurveData, bool scaleStyleByMatrix, SRect& bounds) {
  const auto styles = GetBrushStyleManager();
  for (QVVectorObjectList* list : Lists()) {
    list->TransformObjects(matrix, lineScale, selectedOnly, keepCurveData, scaleStyleByMatrix, styles.get(),
                           bounds);
  }
}

std::array<QVVectorManager::SListPair, 4> QVVectorManager::PairWith(const QVVectorManager& source) {
  return {SListPair{&m_strokes, &source.m_strokes, &QVVectorManager::CreateStrokeList},
          SListPair{&m_fills, &source.m_fills, &QVVectorManager::CreateFillList},
          SListPair{&m_balloons, &source.m_balloons, &QVVectorManager::CreateBalloonList},
          SListPair{&m_rulers, &source.m_rulers, &QVVectorManager::CreateRulerList}};
}

QVVectorObjectList& QVVectorManager::Ensure(const SListPair& pair) {
  if (!*pair.mine) (this->*pair.create)();
  return **pair.mine;
}

void QVVectorManager::SubdivideAll(double maximumLength, SRect& bounds) {
  for (QVVectorObjectList* list : Lists()) {
    for (QVVectorObject* object = list->GetFirst(); object != nullptr; object = object->next) {
      bounds.Union(object->GetBounds());
      QVVectorObject::Subdivide(object, maximumLength);
      object->UpdateBounds(bounds);
    }
  }
}

void QVVectorManager::TransformObjects(const Transformer& transformer, bool selectedOnly, SRect& bounds) {
  const auto styles = GetBrushStyleManager();
  for (QVVectorObjectList* list : Lists()) {
    for (QVVectorObject* object = list->GetFirst(); object != nullptr; object = object->next) {
      if (selectedOnly && !IsSelected(object)) continue;
      transformer(*object, 1.0, styles.get());
      object->UpdateCornerTips();
      object->UpdateBounds(bounds);
    }
  }
}

bool QVVectorManager::IsCopyCompatible(const QVVectorManager& other) const {
  const auto pair = std::minmax(m_kind, other.m_kind);
  return m_kind == other.m_kind || (pair.first == 0 && pair.second == 2);
}

void QVVectorManager::CopyFrom(const QVVectorManager& source, bool clearFirst) {
  if (!IsCopyCompatible(source)) return;
  for (const SListPair& pair : PairWith(source)) {
    if (*pair.theirs && (*pair.theirs)->GetCount() != 0) {
      Ensure(pair).CopyAllFrom(this, **pair.theirs, clearFirst);
    } else if (*pair.mine && clearFirst) {
      (*pair.mine)->Clear();
    }
  }
}

void QVVectorManager::CopySelectedFrom(const QVVectorManager& source) {
  if (!IsCopyCompatible(source)) return;
  for (const SListPair& pair : PairWith(source)) {
    if (*pair.theirs && (*pair.theirs)->AnySelected()) Ensure(pair).CopySelectedFrom(this, **pair.theirs);
  }
}

void QVVectorManager::AppendCopiesFrom(const QVVectorManager& source,
                                       std::vector<QVVectorObject*>& newObjects) {
  if (!IsCopyCompatible(source)) return;
  for (const SListPair& pair : PairWith(source)) {
    if (*pair.theirs && (*pair.theirs)->GetCount() != 0)
      Ensure(pair).AppendCopiesFrom(this, **pair.theirs, &newObjects);
  }
}

void QVVectorManager::ReplaceWithObjectsAt(const QVVectorManager& source, const IndexList& strokes,
                                           const IndexList& fills, const IndexList& balloons) {
  if (!IsCopyCompatible(source)) return;
  const std::array<SListPair, 4> pairs = PairWith(source);
  const IndexList* indices[] = {&strokes, &fills, &balloons};
  for (size_t i = 0; i < 3; ++i) {
    const SListPair& pair = pairs[i];
    if (*pair.theirs && (*pair.theirs)->GetCount() != 0) {
      Ensure(pair).ReplaceWithCopiesAtIndices(this, **pair.theirs, *indices[i]);
    } else if (*pair.mine) {
      (*pair.mine)->Clear();
    }
  }
}

void QVVectorManager::InsertCopiesAt(const QVVectorManager& source, const IndexList& strokes,
                                     const IndexList& fills, const IndexList& balloons,
                                     bool sourceIsCompact) {
  if (!IsCopyCompatible(source)) return;
  const std::array<SListPair, 4> pairs = PairWith(source);
  const IndexList* indices[] = {&strokes, &fills, &balloons};
  for (size_t i = 0; i < 3; ++i) {
    const SListPair& pair = pairs[i];
    if (*pair.theirs && (*pair.theirs)->GetCount() != 0) {
      Ensure(pair).InsertCopiesAtIndices(this, **pair.theirs, *indices[i], sourceIsCompact);
    }
  }
}

void QVVectorManager::AppendConvertedCopiesFrom(const QVVectorManager& source, SPoint offset,
                                                double opacityScale, bool convertColours,
                                                const QVRGBColor& mainColour, const QVRGBColor& subColour,
                                                bool singleColour, bool colourMode) {
  if (!IsCopyCompatible(source)) return;
  for (const SListPair& pair : PairWith(source)) {
    if (!*pair.theirs || (*pair.theirs)->GetCount() == 0) continue;
    Ensure(pair).AppendAdjustedCopiesFrom(this, **pair.theirs, offset, opacityScale, convertColours,
                                          mainColour, subColour, singleColour, colourMode);
  }
}

void QVVectorManager::Draw(QVBrushDraw& drawer) const {
  if (m_kind == kBalloonKind) {
    for (QVVectorObject* balloon = First(m_balloons); balloon != nullptr; balloon = balloon->next) {
      balloon->AppendFillArea(drawer);
    }
    for (QVVectorObject* balloon = First(m_balloons); balloon != nullptr; balloon = balloon->next) {
      balloon->Render(drawer);
    }
    return;
  }
  for (QVVectorObject* stroke = First(m_strokes); stroke != nullptr; stroke = stroke->next)
    stroke->Render(drawer);
  for (QVVectorObject* fill = First(m_fills); fill != nullptr; fill = fill->next)
    fill->AppendFillArea(drawer);
}

void QVVectorManager::DrawFrames(QVBrushDraw& drawer, bool fillPass) const {
  if (m_kind != kFrameKind) return;
  for (QVVectorObject* border = First(m_balloons); border != nullptr; border = border->next) {
    if (fillPass) {
      border->AppendFillArea(drawer);
    } else {
      border->Render(drawer);
    }
  }
}

void QVVectorManager::DrawTransformed(QVBrushDraw& drawer, const Transformer& transformer, double lineScale) {
  const auto styles = GetBrushStyleManager();
  for (const auto& list : {m_fills, m_strokes}) {
    if (!list) continue;
    QVVectorObjectList::Pool* pool = list->GetObjects().GetPool();
    for (const QVVectorObject* object = list->GetFirst(); object != nullptr; object = object->next) {
      // A temporary outside every list, back in the pool when drawn.
      std::unique_ptr<QVVectorObject, std::function<void(QVVectorObject*)>> copy(
          pool->Create(), [pool](QVVectorObject* done) { pool->Release(done); });
      copy->Initialize(this, object->flags & QVVectorObject::kStoredMask);
      copy->CopyFrom(*object);
      transformer(*copy, lineScale, styles.get());
      SRect changed;
      copy->UpdateBounds(changed);
      if (list == m_fills) {
        copy->AppendFillArea(drawer);
      } else {
        copy->Render(drawer);
      }
    }
  }
}

void QVVectorManager::WriteLists(QVDB& database, uint32_t& strokeId, uint32_t& fillId, uint32_t& balloonId) {
  const std::pair<QVVectorObjectList*, uint32_t*> lists[] = {
      {m_strokes.get(), &strokeId}, {m_fills.get(), &fillId}, {m_balloons.get(), &balloonId}};
  for (const auto& [list, id] : lists) {
    if (list == nullptr) continue;
    list->Save(database);
    *id = static_cast<uint32_t>(list->GetIndex());
  }
}

void QVVectorManager::WriteRulerList(QVDB& database, uint32_t& rulerId) {
  if (!m_rulers) return;
  m_rulers->Save(database);
  rulerId = static_cast<uint32_t>(m_rulers->GetIndex());
}

QVVectorObjectList::Pointer QVVectorManager::Read(QVDB& database, uint32_t id,
                                                  QVVectorObjectList::Pool* pool) {
  return QVVectorObjectList::Load(database, m_layer.lock(), static_cast<int32_t>(id), this, pool);
}

void QVVectorManager::ReadLists(QVDB& database, uint32_t strokeId, uint32_t fillId, uint32_t balloonId) {
  QVVectorMemoryManager& pools = GetMemoryManager();
  if (strokeId != 0) m_strokes = Read(database, strokeId, pools.GetStrokePool());
  if (fillId != 0) m_fills = Read(database, fillId, pools.GetFillPool());
  if (balloonId != 0) m_balloons = Read(database, balloonId, pools.GetBalloonPool());
}

void QVVectorManager::ReadRulerList(QVDB& database, uint32_t rulerId) {
  if (rulerId != 0) m_rulers = Read(database, rulerId, GetMemoryManager().GetRulerPool());
}

void QVVectorManager::ReadListsFromData(const std::shared_ptr<QVData>& strokes,
                                        const std::shared_ptr<QVData>& fills,
                                        const std::shared_ptr<QVData>& balloons) {
  using Create = void (QVVectorManager::*)();
  const std::tuple<const std::shared_ptr<QVData>*, QVVectorObjectList::Pointer*, Create> buffers[] = {
      {&strokes, &m_strokes, &QVVectorManager::CreateStrokeList},
      {&fills, &m_fills, &QVVectorManager::CreateFillList},
      {&balloons, &m_balloons, &QVVectorManager::CreateBalloonList}};
  for (const auto& [data, list, create] : buffers) {
    if (!*data) continue;
    (this->*create)();
    QVVectorObject::LoadObjects(**data, this, (*list)->GetObjects());
  }
}

void QVVectorManager::QueueListsForDeletion() {
  for (QVVectorObjectList* list : Lists()) list->RecordDeletion();
}

void QVVectorManager::UnqueueListsForDeletion() {
  for (QVVectorObjectList* list : Lists()) list->CancelDeletion();
}

}  // namespace Quivane
