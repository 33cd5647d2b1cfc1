#include "vector/QVVectorObjectList.h"

#include <algorithm>

#include "db/QVDB.h"
#include "db/QVDBRecvVariant.h"
#include "db/QVDBTable.h"
#include "db/QVDBTableRow.h"
#include "db/QVDBVariant.h"
#include "db/QVElementScheme.h"
#include "db/QVElementSchemeArray.h"
#include "db/QVParameterScheme.h"
#include "foundation/QVData.h"
#include "foundation/QVException.h"
#include "raster/SAffineMatrix.h"
#include "raster/brush/QVBrushStyleManager.h"
#include "vector/QVVectorObjectDrawer.h"

namespace Quivane {
namespace {

const QVString kTable(u"VectorObjectList");
const QVString kData(u"VectorData");
// Rows keyed by their canvas and layer.
constexpr uint32_t kOwnedByCanvasAndLayer = 7;
// The level that list drawing targets: the full-size image, not a reduction.
constexpr int32_t kFullSizeLevel = 0;

std::shared_ptr<QVElementScheme> FindScheme(const std::shared_ptr<QVElement>& owner) {
  const std::shared_ptr<QVElementScheme> ownerScheme = owner ? owner->GetScheme() : nullptr;
  const std::shared_ptr<QVElementSchemeArray> schemes = ownerScheme ? ownerScheme->GetSchemeArray() : nullptr;
  return schemes ? schemes->Find(kTable) : nullptr;
}

}  // namespace

std::shared_ptr<QVElementScheme> QVVectorObjectList::RegisterScheme(
    const std::shared_ptr<QVElementSchemeArray>& schemes) {
  if (auto existing = schemes->Find(kTable)) return existing;
  const std::shared_ptr<QVElementScheme> scheme = schemes->FindOrCreate(kTable, 0);
  scheme->SetOwnerFlags(kOwnedByCanvasAndLayer);
  scheme->AddParameter(kData, QVParameterScheme::kDataBinary, 0, 0);
  return scheme;
}

QVVectorObjectList::QVVectorObjectList(const std::shared_ptr<QVElementScheme>& scheme,
                                       const std::shared_ptr<QVElement>& ownerLayer, int32_t index,
                                       Pool* pool)
    : QVElement(scheme, ownerLayer, index), m_objects(pool) {}

QVVectorObjectList::~QVVectorObjectList() { m_objects.Clear(); }

QVVectorObjectList::Pointer QVVectorObjectList::CreateEmpty(const std::shared_ptr<QVElement>& ownerLayer,
                                                            Pool* pool) {
  auto list = std::make_shared<QVVectorObjectList>(FindScheme(ownerLayer), ownerLayer, 0, pool);
  list->m_self = list;
  return list;
}

QVVectorObjectList::Pointer QVVectorObjectList::Load(QVDB& database,
                                                     const std::shared_ptr<QVElement>& ownerLayer,
                                                     int32_t index, QVVectorOwner* owner, Pool* pool) {
  const std::shared_ptr<QVElementScheme> scheme = FindScheme(ownerLayer);
  if (!scheme || !database.IsTableExist(scheme->GetTableName())) return nullptr;
  QVDBTable table;
  table.Bind(database, scheme->GetTableName());
  QVDBTableRow row;
  if (!SelectElementRow(table, row, scheme, index, ownerLayer.get())) return nullptr;
  auto list = std::make_shared<QVVectorObjectList>(scheme, ownerLayer, index, pool);
  list->m_self = list;
  auto data = std::make_shared<QVData>();
  row.Recv(kData, QVDBRecvVariant(&data));
  list->LoadColumns(database, table, row, false);
  if (data) QVVectorObject::LoadObjects(*data, owner, list->m_objects);
  return list;
}

void QVVectorObjectList::Save(QVDB& database) {
  const std::shared_ptr<QVElementScheme> scheme = GetScheme();
  if (!scheme) ThrowQVException(2);
  QVDBTable table;
  table.Bind(database, scheme->GetTableName());
  QVDBTableRow row;
  bool isNew = false;
  SetRowCondition(table, row, isNew);
  row.Send(kData, QVDBVariant(QVVectorObject::SerializeObjects(m_objects)));
  WriteParameters(database, table, row, true);
}

QVVectorObject* QVVectorObjectList::CreateObject(QVVectorOwner* owner, uint32_t flags) {
  return InsertObject(owner, flags, nullptr);
}

QVVectorObject* QVVectorObjectList::InsertObject(QVVectorOwner* owner, uint32_t flags,
                                                 QVVectorObject* before) {
  QVVectorObject* object = m_objects.Insert(before);
  object->Initialize(owner, flags);
  return object;
}

void QVVectorObjectList::RemoveObject(QVVectorObject* object) { m_objects.Remove(object); }

void QVVectorObjectList::Clear() { m_objects.Clear(); }

QVVectorObject* QVVectorObjectList::AppendCopy(QVVectorOwner* owner, const QVVectorObject& source,
                                               QVVectorObject* before) {
  QVVectorObject* copy = InsertObject(owner, source.flags & QVVectorObject::kStoredMask, before);
  copy->CopyFrom(source);
  return copy;
}

void QVVectorObjectList::CopyAllFrom(QVVectorOwner* owner, const QVVectorObjectList& source,
                                     bool clearFirst) {
  if (clearFirst) Clear();
  for (const QVVectorObject* object = source.GetFirst(); object != nullptr; object = object->next) {
    AppendCopy(owner, *object, nullptr);
  }
}

void QVVectorObjectList::CopySelectedFrom(QVVectorOwner* owner, const QVVectorObjectList& source) {
  for (const QVVectorObject* object = source.GetFirst(); object != nullptr; object = object->next) {
    if (object->flags & QVVectorObject::kSelected) AppendCopy(owner, *object, nullptr);
  }
}

void QVVectorObjectList::AppendCopiesFrom(QVVectorOwner* owner, const QVVectorObjectList& source,
                                          std::vector<QVVectorObject*>* created) {
  for (const QVVectorObject* object = source.GetFirst(); object != nullptr; object = object->next) {
    QVVectorObject* copy = AppendCopy(owner, *object, nullptr);
    if (created != nullptr) created->push_back(copy);
  }
}

void QVVectorObjectList::AppendAdjustedCopiesFrom(QVVectorOwner* owner, const QVVectorObjectList& source,
                                                  SPoint offset, double opacityFactor, bool blend,
                                                  const QVRGBColor& colour, const QVRGBColor& secondColour,
                                                  bool setColour, bool threshold) {
  for (const QVVectorObject* object = source.GetFirst(); object != nullptr; object = object->next) {
    QVVectorObject* copy = AppendCopy(owner, *object, nullptr);
    if (offset.x != 0 || offset.y != 0) {
      SRect moved;
      copy->Offset(offset.x, offset.y, moved);
    }
    copy->SetOpacity(std::min(1.0, object->GetOpacity() * opacityFactor));
    if (setColour) {
      copy->SetMainColor(colour);
      copy->SetSubColor(colour);
    } else if (blend) {
      copy->BlendColorsByLightness(colour, secondColour, threshold);
    }
  }
}

void QVVectorObjectList::RemoveAtIndices(const std::vector<int32_t>& indices) {
  QVVectorObject* cursor = GetFirst();
  int32_t position = 0;
  for (const int32_t index : indices) {
    while (cursor != nullptr && position < index) {
      cursor = cursor->next;
      ++position;
    }
    if (cursor == nullptr) return;
    QVVectorObject* following = cursor->next;
    RemoveObject(cursor);
    cursor = following;
    ++position;
  }
}

void QVVectorObjectList::ReplaceWithCopiesAtIndices(QVVectorOwner* owner, const QVVectorObjectList& source,
                                                    const std::vector<int32_t>& indices) {
  Clear();
  const QVVectorObject* cursor = source.GetFirst();
  int32_t position = 0;
  for (const int32_t index : indices) {
    while (cursor != nullptr && position < index) {
      cursor = cursor->next;
      ++position;
    }
    if (cursor == nullptr) return;
    AppendCopy(owner, *cursor, nullptr);
  }
}

void QVVectorObjectList::InsertCopiesAtIndices(QVVectorOwner* owner, const QVVectorObjectList& source,
                                               const std::vector<int32_t>& indices, bool sourceIsCompact) {
  QVVectorObject* target = GetFirst();
  const QVVectorObject* from = source.GetFirst();
  int32_t position = 0;
  for (const int32_t index : indices) {
    for (; position < index; ++position) {
      if (target != nullptr) target = target->next;
      if (!sourceIsCompact && from != nullptr) from = from->next;
    }
    if (from == nullptr) return;
    AppendCopy(owner, *from, target);
    from = from->next;
    position = index + 1;
  }
}

bool QVVectorObjectList::AnySelected() const {
  for (const QVVectorObject* object = GetFirst(); object != nullptr; object = object->next) {
    if (object->flags & QVVectorObject::kSelected) return true;
  }
  return false;
}

bool QVVectorObjectList::AllSelected() const {
  for (const QVVectorObject* object = GetFirst(); object != nullptr; object = object->next) {
    if (!(object->flags & QVVectorObject::kSelected)) return false;
  }
  return true;
}

void QVVectorObjectList::DeselectAll() {
  for (QVVectorObject* object = GetFirst(); object != nullptr; object = object->next) object->Deselect();
}

void QVVectorObjectList::OffsetObjects(int32_t dx, int32_t dy, bool selectedOnly, SRect& accumulated) {
  for (QVVectorObject* object = GetFirst(); object != nullptr; object = object->next) {
    if (!selectedOnly || (object->flags & QVVectorObject::kSelected)) object->Offset(dx, dy, accumulated);
  }
}

void QVVectorObjectList::TransformObjects(const SAffineMatrix& matrix, double scale, bool selectedOnly,
                                          bool keepAsIs, bool rotateBrushes, QVBrushStyleManager* styles,
                                          SRect& accumulated) {
  const QVVectorObject* first = GetFirst();
  if (first == nullptr) return;
  const bool brushes = (first->flags & (QVVectorObject::kStroke | QVVectorObject::kBalloon)) != 0;
  const double angle = brushes && rotateBrushes ? matrix.GetRotation() : 0.0;
  for (QVVectorObject* object = GetFirst(); object != nullptr; object = object->next) {
    if (selectedOnly && !(object->flags & QVVectorObject::kSelected)) continue;
    object->Transform(matrix, scale);
    if (brushes) {
      if (!keepAsIs) {
        object->SnapNodesToPixels();
        object->UpdateCornerTips();
      }
      const auto style = object->GetBrushStyle();
      if (style && styles != nullptr)
        object->SetBrushStyle(styles->RegisterScaledStyle(*style, scale, angle));
    }
    object->UpdateBounds(accumulated);
  }
}

SRect QVVectorObjectList::GetBounds(bool selectedOnly) const {
  SRect bounds;
  for (const QVVectorObject* object = GetFirst(); object != nullptr; object = object->next) {
    if (!selectedOnly || (object->flags & QVVectorObject::kSelected)) bounds.Union(object->GetBounds());
  }
  return bounds;
}

void QVVectorObjectList::GetBoundsAtIndices(const std::vector<int32_t>& indices, SRect& accumulated) const {
  const QVVectorObject* cursor = GetFirst();
  int32_t position = 0;
  for (const int32_t index : indices) {
    while (cursor != nullptr && position < index) {
      cursor = cursor->next;
      ++position;
    }
    if (cursor == nullptr) return;
    accumulated.Union(cursor->GetBounds());
  }
}

void QVVectorObjectList::CollectIndicesInRect(const SRect& rect, std::vector<int32_t>& indices) const {
  int32_t position = 0;
  for (const QVVectorObject* object = GetFirst(); object != nullptr; object = object->next, ++position) {
    const SRect& b = object->GetBounds();
    if (b.left >= rect.left && b.right <= rect.right && b.top >= rect.top && b.bottom <= rect.bottom) {
      indices.push_back(position);
    }
  }
}

void QVVectorObjectList::CollectIndicesOfSet(const std::set<const QVVectorObject*>& objects,
                                             std::vector<int32_t>& indices) const {
  int32_t position = 0;
  for (const QVVectorObject* object = GetFirst(); object != nullptr; object = object->next, ++position) {
    if (objects.contains(object)) indices.push_back(position);
  }
}

void QVVectorObjectList::CollectSelected(std::vector<QVVectorObject*>& objects) const {
  for (QVVectorObject* object = GetFirst(); object != nullptr; object = object->next) {
    if (object->flags & QVVectorObject::kSelected) objects.push_back(object);
  }
}

void QVVectorObjectList::CollectWithSelectedNodes(std::vector<QVVectorObject*>& objects) const {
  for (QVVectorObject* object = GetFirst(); object != nullptr; object = object->next) {
    if (object->flags & QVVectorObject::kNodesSelected) objects.push_back(object);
  }
}

void QVVectorObjectList::DrawWith(QVVectorObjectDrawer& drawer, const std::shared_ptr<QVVOffscreen>& source,
                                  const SRect& area, int32_t mode) const {
  for (const QVVectorObject* object = GetFirst(); object != nullptr; object = object->next) {
    std::shared_ptr<QVVOffscreen> result;
    drawer.DrawObject(*object, source, result, kFullSizeLevel, area, mode);
  }
}

void QVVectorObjectList::DrawWithAlternate(QVVectorObjectDrawer& drawer,
                                           const std::shared_ptr<QVVOffscreen>& source, const SRect& area,
                                           int32_t mode) const {
  for (const QVVectorObject* object = GetFirst(); object != nullptr; object = object->next) {
    std::shared_ptr<QVVOffscreen> result;
    drawer.DrawObjectInColour(*object, object->GetMainColor(), source, result, kFullSizeLevel, area, mode);
  }
}

}  // namespace Quivane
