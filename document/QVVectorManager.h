#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "appcore/SPoint.h"
#include "appcore/SRect.h"
#include "raster/QVRGBColor.h"
#include "vector/QVVectorMemoryManager.h"
#include "vector/QVVectorObjectList.h"
#include "vector/QVVectorOwner.h"

namespace Quivane {

class QVBrushDraw;
class QVBrushStyleManager;
class QVData;
class QVDB;
class QVLayer;
struct SAffineMatrix;

// The vector content of one element (vector, balloon or resizable-image layer, comic-frame
// folder, ruler parameter, or the scratch set): up to four object lists, one per class, with
// the pools they allocate from. The holder's kind decides which classes it may hold:
// 0 and 2 strokes and fills, 1 and 3 balloons, 4 all four, 5 rulers.
class QVVectorManager : public QVVectorOwner {
 public:
  using IndexList = std::vector<int32_t>;
  // Reshapes one object with a line scale, registering any style it makes in the manager
  // given (the caller's own parameters travel in the callable).
  using Transformer =
      std::function<void(QVVectorObject& object, double lineScale, QVBrushStyleManager* styles)>;

  QVVectorManager(std::weak_ptr<QVLayer> layer, std::weak_ptr<QVBrushStyleManager> styles, int32_t kind);
  // The lists go first (their objects return to the pools), then the pools.
  ~QVVectorManager() override;
  QVVectorManager(const QVVectorManager&) = delete;
  QVVectorManager& operator=(const QVVectorManager&) = delete;

  std::shared_ptr<QVLayer> GetLayer() const { return m_layer.lock(); }
  std::shared_ptr<QVBrushStyleManager> GetBrushStyleManager() const override { return m_styles.lock(); }
  int32_t GetKind() const override { return m_kind; }
  QVVectorMemoryManager& GetMemoryManager() override;

  // New empty lists in place of the current ones.
  void CreateStrokeList();
  void CreateFillList();
  void CreateBalloonList();
  void CreateRulerList();
  const QVVectorObjectList::Pointer& GetStrokeList() const { return m_strokes; }
  const QVVectorObjectList::Pointer& GetFillList() const { return m_fills; }
  const QVVectorObjectList::Pointer& GetBalloonList() const { return m_balloons; }
  const QVVectorObjectList::Pointer& GetRulerList() const { return m_rulers; }

  // Null or 0 without the list.
  QVVectorObject* GetFirstObject() const;
  QVVectorObject* GetLastObject() const;
  int32_t GetObjectCount() const;
  QVVectorObject* GetFirstFillObject() const;
  QVVectorObject* GetLastFillObject() const;
  int32_t GetFillObjectCount() const;
  QVVectorObject* GetFirstFrameObject() const;
  QVVectorObject* GetLastFrameObject() const;
  int32_t GetFrameObjectCount() const;
  QVVectorObject* GetFirstRulerObject() const;
  QVVectorObject* GetLastRulerObject() const;

  // Null, creating no list, when the kind does not hold the class.
  QVVectorObject* CreateStroke(uint32_t flags) { return InsertStroke(flags, nullptr); }
  QVVectorObject* InsertStroke(uint32_t flags, QVVectorObject* before);
  QVVectorObject* CreateFill(uint32_t flags) { return InsertFill(flags, nullptr); }
  QVVectorObject* InsertFill(uint32_t flags, QVVectorObject* before);
  QVVectorObject* CreateBalloon(uint32_t flags) { return InsertBalloon(flags, nullptr); }
  QVVectorObject* InsertBalloon(uint32_t flags, QVVectorObject* before);
  QVVectorObject* CreateRuler(uint32_t flags) { return InsertRuler(flags, nullptr); }
  QVVectorObject* InsertRuler(uint32_t flags, QVVectorObject* before);
  // The class from the flags: 0x1 stroke, then 0x2 fill, 0x8 balloon, 0x4 ruler.
  QVVectorObject* CreateObject(uint32_t flags) { return InsertObject(flags, nullptr); }
  QVVectorObject* InsertObject(uint32_t flags, QVVectorObject* before) override;

  void RemoveStroke(QVVectorObject* object);
  void RemoveFill(QVVectorObject* object);
  // A head balloon that goes takes the joined flag (0x2) off the balloon after it.
  void RemoveBalloon(QVVectorObject* object);
  void RemoveRuler(QVVectorObject* object);
  void RemoveObject(QVVectorObject* object) override;
  void RemoveAllObjects();
  // Ascending positions of the lists before the call; the rulers are not touched.
  void RemoveObjectsAt(const IndexList& strokes, const IndexList& fills, const IndexList& balloons);

  bool HasObjects() const;
  bool HasSelectedObjects() const;
  // True for an empty manager.
  bool AreAllSelected() const;
  // The first selected object of rulers, balloons, strokes, fills; else the first object of
  // the first non-empty list in that order.
  QVVectorObject* GetActiveObject() const;
  SRect GetBounds(bool selectedOnly) const;
  SRect GetBoundsAt(const IndexList& strokes, const IndexList& fills, const IndexList& balloons) const;
  double GetMaxLineWidth(bool selectedOnly) const;
  void CollectIndicesInRect(const SRect& rect, IndexList& strokes, IndexList& fills,
                            IndexList& balloons) const;
  void CollectIndicesOf(const std::set<const QVVectorObject*>& objects, IndexList& strokes, IndexList& fills,
                        IndexList& balloons) const;
  void CollectSelectedObjects(std::vector<QVVectorObject*>& objects) const;
  void CollectPointSelectedObjects(std::vector<QVVectorObject*>& objects) const;

  void DeselectAll();
  // Old and new bounds of every moved object go into bounds.
  void OffsetObjects(SPoint offset, bool selectedOnly, SRect& bounds);
  // Curves through the matrix, widths by lineScale; lines keep their pixel snapping unless
  // keepCurveData, and take their style scaled (and turned by the matrix when
  // scaleStyleByMatrix).
  void Transform(const SAffineMatrix& matrix, double lineScale, bool selectedOnly, bool keepCurveData,
                 bool scaleStyleByMatrix, SRect& bounds);
  // Every object of every list with no segment longer than maximumLength (unless a split is
  // refused); old and new bounds go into bounds.
  void SubdivideAll(double maximumLength, SRect& bounds);
  // The transformer on every (or every selected) object at line scale 1; old and new bounds
  // go into bounds.
  void TransformObjects(const Transformer& transformer, bool selectedOnly, SRect& bounds);

  // Equal kinds, or 0 and 2: the only managers that copy between them.
  bool IsCopyCompatible(const QVVectorManager& other) const;
  void CopyFrom(const QVVectorManager& source, bool clearFirst);
  void CopySelectedFrom(const QVVectorManager& source);
  void AppendCopiesFrom(const QVVectorManager& source, std::vector<QVVectorObject*>& newObjects);
  void ReplaceWithObjectsAt(const QVVectorManager& source, const IndexList& strokes, const IndexList& fills,
                            const IndexList& balloons);
  void InsertCopiesAt(const QVVectorManager& source, const IndexList& strokes, const IndexList& fills,
                      const IndexList& balloons, bool sourceIsCompact);
  void AppendConvertedCopiesFrom(const QVVectorManager& source, SPoint offset, double opacityScale,
                                 bool convertColours, const QVRGBColor& mainColour,
                                 const QVRGBColor& subColour, bool singleColour, bool colourMode);

  // Balloon layers: the balloons' fill pass, then their lines; other kinds: strokes, then
  // fills. The drawer's update rectangle limits the partial redraw of lines.
  void Draw(QVBrushDraw& drawer) const;
  // Comic-frame borders only.
  void DrawFrames(QVBrushDraw& drawer, bool fillPass) const;
  // Fills (fill pass), then strokes, each drawn as a transformed copy taken from its pool
  // and given back at once: the manager's own objects stay as they are.
  void DrawTransformed(QVBrushDraw& drawer, const Transformer& transformer, double lineScale);

  // Rows of "VectorObjectList". Without any of the first three lists nothing is written and
  // the ids stay.
  void WriteLists(QVDB& database, uint32_t& strokeId, uint32_t& fillId, uint32_t& balloonId);
  void WriteRulerList(QVDB& database, uint32_t& rulerId);
  // Each id other than 0 replaces the matching list with the row read (absent when missing).
  void ReadLists(QVDB& database, uint32_t strokeId, uint32_t fillId, uint32_t balloonId);
  void ReadRulerList(QVDB& database, uint32_t rulerId);
  // The earlier column form: each buffer given becomes a new list of its class.
  void ReadListsFromData(const std::shared_ptr<QVData>& strokes, const std::shared_ptr<QVData>& fills,
                         const std::shared_ptr<QVData>& balloons);
  // The lists' rows go (or stay) with the block's removal and its undo.
  void QueueListsForDeletion();
  void UnqueueListsForDeletion();

 private:
  bool HoldsStrokes() const { return m_kind == 0 || m_kind == 2 || m_kind == 4; }
  bool HoldsBalloons() const { return m_kind == 1 || m_kind == 3 || m_kind == 4; }
  bool HoldsRulers() const { return m_kind == 4 || m_kind == 5; }
  QVVectorObjectList::Pointer NewList(QVVectorObjectList::Pool* pool);
  QVVectorObject* Insert(QVVectorObjectList::Pointer& list, void (QVVectorManager::*create)(), uint32_t flags,
                         QVVectorObject* before);
  QVVectorObjectList::Pointer Read(QVDB& database, uint32_t id, QVVectorObjectList::Pool* pool);
  // This manager's list, the source's list of the same class and the maker of this one's,
  // for strokes, fills, balloons and rulers in that order.
  struct SListPair {
    QVVectorObjectList::Pointer* mine;
    const QVVectorObjectList::Pointer* theirs;
    void (QVVectorManager::*create)();
  };
  std::array<SListPair, 4> PairWith(const QVVectorManager& source);
  // Mine, created when missing.
  QVVectorObjectList& Ensure(const SListPair& pair);
  // The four lists, in the order strokes, fills, balloons, rulers.
  std::vector<QVVectorObjectList*> Lists() const;

  std::unique_ptr<QVVectorMemoryManager> m_pools;
  QVVectorObjectList::Pointer m_strokes;
  QVVectorObjectList::Pointer m_fills;
  QVVectorObjectList::Pointer m_balloons;
  QVVectorObjectList::Pointer m_rulers;
  std::weak_ptr<QVLayer> m_layer;
  std::weak_ptr<QVBrushStyleManager> m_styles;
  int32_t m_kind;
};

}  // namespace Quivane
