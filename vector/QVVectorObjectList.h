#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "appcore/SRect.h"
#include "db/QVElement.h"
#include "raster/QVRGBColor.h"
#include "vector/QVVectorObject.h"

namespace Quivane {

class QVBrushStyleManager;
class QVDB;
class QVElementSchemeArray;
class QVVOffscreen;
class QVVectorObjectDrawer;
struct SAffineMatrix;

// The vector objects of one kind of a vector layer, in drawing order: a document element
// stored as one row of "VectorObjectList" whose "VectorData" holds every object's record.
// Every object of the list comes from the list's pool and goes back to it.
class QVVectorObjectList : public QVElement {
 public:
  using Pointer = std::shared_ptr<QVVectorObjectList>;
  using Pool = QVVectorPoolBase<QVVectorObject>;

  // Makes sure "VectorObjectList" exists in the array.
  static std::shared_ptr<QVElementScheme> RegisterScheme(
      const std::shared_ptr<QVElementSchemeArray>& schemes);
  // An empty list of the owner's document (no scheme without one), taking a new index.
  static Pointer CreateEmpty(const std::shared_ptr<QVElement>& ownerLayer, Pool* pool);
  // The row `index` under the owner's keys with its objects (owned by `owner`); empty when
  // the row or the table is missing. The load's errors (QVException 1 for bad data, the
  // database's own) propagate.
  static Pointer Load(QVDB& database, const std::shared_ptr<QVElement>& ownerLayer, int32_t index,
                      QVVectorOwner* owner, Pool* pool);
  // Writes the list's row ("VectorData": every object's record, back to back).
  void Save(QVDB& database);

  QVVectorObjectList(const std::shared_ptr<QVElementScheme>& scheme,
                     const std::shared_ptr<QVElement>& ownerLayer, int32_t index, Pool* pool);
  ~QVVectorObjectList() override;
  std::shared_ptr<QVElement> GetSharedThis() override { return m_self.lock(); }

  QVVectorObject* GetFirst() const { return m_objects.GetFirst(); }
  QVVectorObject* GetLast() const { return m_objects.GetLast(); }
  int32_t GetCount() const { return m_objects.GetCount(); }
  QVVectorList<QVVectorObject>& GetObjects() { return m_objects; }

  QVVectorObject* CreateObject(QVVectorOwner* owner, uint32_t flags);
  // Before `before`; appended for null.
  QVVectorObject* InsertObject(QVVectorOwner* owner, uint32_t flags, QVVectorObject* before);
  void RemoveObject(QVVectorObject* object);
  void Clear();
  void CopyAllFrom(QVVectorOwner* owner, const QVVectorObjectList& source, bool clearFirst);
  void CopySelectedFrom(QVVectorOwner* owner, const QVVectorObjectList& source);
  void AppendCopiesFrom(QVVectorOwner* owner, const QVVectorObjectList& source,
                        std::vector<QVVectorObject*>* created);
  // Copies moved by offset, their opacity scaled (at most 1); with setColour both colours
  // become `colour`, else with blend they are re-mixed by lightness.
  void AppendAdjustedCopiesFrom(QVVectorOwner* owner, const QVVectorObjectList& source, SPoint offset,
                                double opacityFactor, bool blend, const QVRGBColor& colour,
                                const QVRGBColor& secondColour, bool setColour, bool threshold);
  // Positions counted before any removal, ascending; a position not above its predecessor
  // counts as the predecessor + 1. Positions past the end remove nothing.
  void RemoveAtIndices(const std::vector<int32_t>& indices);
  // Clears the list, then appends copies of the source objects at the positions.
  void ReplaceWithCopiesAtIndices(QVVectorOwner* owner, const QVVectorObjectList& source,
                                  const std::vector<int32_t>& indices);
  // Copies land at the positions of the resulting list: the source's objects in order when
  // compact, else the source object at the same position.
  void InsertCopiesAtIndices(QVVectorOwner* owner, const QVVectorObjectList& source,
                             const std::vector<int32_t>& indices, bool sourceIsCompact);
  bool AnySelected() const;
  // True for an empty list.
  bool AllSelected() const;
  void DeselectAll();
  void OffsetObjects(int32_t dx, int32_t dy, bool selectedOnly, SRect& accumulated);
  // Transforms every (or every selected) object; for strokes and balloons, unless keepAsIs,
  // snaps their straight corners, and gives each styled object a style scaled by `scale`
  // (and turned by the matrix when rotateBrushes) from `styles`.
  void TransformObjects(const SAffineMatrix& matrix, double scale, bool selectedOnly, bool keepAsIs,
                        bool rotateBrushes, QVBrushStyleManager* styles, SRect& accumulated);
  SRect GetBounds(bool selectedOnly) const;
  void GetBoundsAtIndices(const std::vector<int32_t>& indices, SRect& accumulated) const;
  // Positions of the objects lying wholly inside rect.
  void CollectIndicesInRect(const SRect& rect, std::vector<int32_t>& indices) const;
  void CollectIndicesOfSet(const std::set<const QVVectorObject*>& objects,
                           std::vector<int32_t>& indices) const;
  void CollectSelected(std::vector<QVVectorObject*>& objects) const;
  void CollectWithSelectedNodes(std::vector<QVVectorObject*>& objects) const;
  // Runs the drawer over every object in order, each drawn at the full-size level into a
  // result of its own; the alternate pass draws each object in its main colour.
  void DrawWith(QVVectorObjectDrawer& drawer, const std::shared_ptr<QVVOffscreen>& source, const SRect& area,
                int32_t mode) const;
  void DrawWithAlternate(QVVectorObjectDrawer& drawer, const std::shared_ptr<QVVOffscreen>& source,
                         const SRect& area, int32_t mode) const;

 private:
  QVVectorObject* AppendCopy(QVVectorOwner* owner, const QVVectorObject& source, QVVectorObject* before);

  std::weak_ptr<QVVectorObjectList> m_self;
  QVVectorList<QVVectorObject> m_objects;
};

}  // namespace Quivane
