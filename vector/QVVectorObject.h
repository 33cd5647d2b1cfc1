#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "appcore/SPointD.h"
#include "appcore/SRect.h"
#include "raster/QVRGBColor.h"
#include "vector/QVVectorCurve.h"
#include "vector/QVVectorList.h"

namespace Quivane {

class QVBrushPlot;
class QVBrushStyle;
class QVBrushStyleManager;
class QVData;
class QVExportStream;
class QVFillStyle;
class QVImportStream;
class QVTMSplineInfo;
class QVVectorDraw;
class QVVectorOwner;
struct SAffineMatrix;
struct SSplinePointEntry;
struct SVectorEndSegment;
struct SProjectiveTransform;

// Base of the vector objects of a layer (strokes, fills, balloons, rulers): one path of
// curve nodes, a kind-and-state flag word, pixel bounds, two colours and an opacity. Objects
// live in pool memory, linked into the object list of their kind.
class QVVectorObject {
 public:
  // Object flags; the high byte is selection, never stored.
  static constexpr uint32_t kStroke = 0x1;
  static constexpr uint32_t kFill = 0x2;
  static constexpr uint32_t kRuler = 0x4;
  static constexpr uint32_t kBalloon = 0x8;
  static constexpr uint32_t kStraight = 0x10;
  static constexpr uint32_t kBezier = 0x20;
  static constexpr uint32_t kCubic = 0x40;
  static constexpr uint32_t kSpline = 0x80;
  static constexpr uint32_t kClosed = 0x100;
  static constexpr uint32_t kCornerMode = 0x1000;
  static constexpr uint32_t kSelected = 0x1000000;
  static constexpr uint32_t kNodesSelected = 0x2000000;
  static constexpr uint32_t kStoredMask = 0xFFFFFF;
  // Result bits of CutPathAt: cut; the path was closed; snapped to the node; snapped to its
  // segment's end (alone: the node has no segment).
  static constexpr uint32_t kCutDone = 0x1;
  static constexpr uint32_t kCutClosed = 0x10;
  static constexpr uint32_t kCutAtStart = 0x100;
  static constexpr uint32_t kCutAtEnd = 0x200;

  QVVectorObject() = default;
  QVVectorObject(const QVVectorObject&) = delete;
  QVVectorObject& operator=(const QVVectorObject&) = delete;
  // Every node goes back to the curve pool.
  virtual ~QVVectorObject() = default;

  virtual void Select();
  virtual void Deselect();
  virtual bool IsLinkedToPrevious() const { return false; }
  virtual bool HasKindOption() const { return false; }
  virtual bool IsSelected() const { return (flags & kSelected) != 0; }
  virtual bool IsSelectedOwn() const { return (flags & kSelected) != 0; }
  virtual QVRGBColor GetMainColor() const { return m_main; }
  virtual void SetMainColor(const QVRGBColor& colour);
  virtual QVRGBColor GetSubColor() const { return m_sub; }
  virtual void SetSubColor(const QVRGBColor& colour);
  virtual QVRGBColor GetLineColor() const { return m_main; }
  virtual double GetOpacity() const { return m_opacity; }
  virtual double GetEffectiveOpacity() const { return m_opacity; }
  virtual void SetOpacity(double value) { m_opacity = value; }
  virtual double GetWidth() const { return 0.0; }
  virtual void SetWidth(double value) { static_cast<void>(value); }
  virtual std::shared_ptr<QVBrushStyle> GetBrushStyle() const { return nullptr; }
  virtual void SetBrushStyle(const std::shared_ptr<QVBrushStyle>& style) { static_cast<void>(style); }
  virtual std::shared_ptr<QVFillStyle> GetFillStyle() const { return nullptr; }
  virtual void SetFillStyle(const std::shared_ptr<QVFillStyle>& style) { static_cast<void>(style); }
  virtual void AdjustPointData(SVectorPointData& record) const { static_cast<void>(record); }
  virtual bool HitTest(SPointD point, double tolerance) const = 0;
  virtual void Render(QVBrushPlot& plotter) { static_cast<void>(plotter); }
  virtual void AppendFillArea(QVVectorDraw& drawer) { static_cast<void>(drawer); }
  virtual void AppendOutline(QVVectorDraw& drawer) const { static_cast<void>(drawer); }
  virtual bool IsPointVisible(SPointD point) const {
    static_cast<void>(point);
    return true;
  }
  virtual void CopyKindDataFrom(const QVVectorObject& other) = 0;
  virtual void ReadKindData(QVImportStream& stream) = 0;
  virtual void WriteKindData(QVExportStream& stream) const = 0;

  // Stores owner and flags and takes the curve pool the curve-kind bits name.
  void Initialize(QVVectorOwner* owner, uint32_t flags);
  QVVectorOwner* GetOwner() const { return m_owner; }
  // The owner's style manager; empty without owner.
  std::shared_ptr<QVBrushStyleManager> GetStyleManager() const;

  void UpdateSelectionSummary();
  // Flags (low 24 bits), bounds, colours, opacity, changed flag, kind data and a copy of
  // every node. The object must be initialised with the same curve kind.
  void CopyFrom(const QVVectorObject& other);
  void CopyAttributesFrom(const QVVectorObject& other);
  void BlendColorsByLightness(const QVRGBColor& first, const QVRGBColor& second, bool threshold);
  void RoundWidthToHalf();
  double GetLength() const;
  double GetDoubleSignedArea() const;
  void Offset(int32_t dx, int32_t dy, SRect& accumulated);
  void Transform(const SAffineMatrix& matrix, double scale);
  // Every node through the mapping; local scales only for objects with a width.
  void MapThrough(const SProjectiveTransform& mapper, bool useLocalScale, double scale);
  void MapThroughSmooth(const QVTMSplineInfo& mapper, bool useLocalScale, double scale);
  // Nearest path point within radius (lowered to the distance found) over the nodes from
  // `from` up to, not including, `stop` (null: to the end).
  bool FindNearestOnPath(SPointD point, double& radius, QVVectorCurve* from, QVVectorCurve* stop,
                         SPointD& nearest, QVVectorCurve** node, double* t) const;
  bool FindNearestOnPath(SPointD point, double& radius, SPointD& nearest) const;
  // Among corner nodes and path ends, the point nearest to `point` closer than the square
  // root of squaredDistance, which is lowered to it.
  bool FindNearestCornerOrEnd(SPointD point, double& squaredDistance, SPointD& out) const;
  bool HitTestStroke(SPointD point, double tolerance, double* distance) const;
  // Even-odd inside test of a closed path, at coordinates moved 5e-7 off the stored ones.
  bool ContainsPoint(SPointD point) const;
  void DrawSegments(QVVectorDraw& drawer) const;
  // False when too few nodes are left for the object to stand.
  bool DeleteSelectedNodes();
  bool SnapNodesToPixels();
  void UpdateNodeBounds(QVVectorCurve& node);
  // The first node whose segment the point editing has selected; null when none.
  QVVectorCurve* FindSelectedSegment() const;
  // Three probes at the first (atStart) or last point, shifted by offset: beside the line
  // on each side, one unit behind the end to as far past it as the line is wide, and one
  // from the end outwards. None for fewer than two nodes.
  void BuildEndGapSegments(bool atStart, SPointD offset, std::vector<SVectorEndSegment>& out) const;
  // Spline objects only: a node per entry, each entry rewritten to its node (parameter 0)
  // or, when too close to a node, to where it lies; markFixed makes the nodes corners.
  // AddSplinePoints adds nodes until the line keeps its former shape within tolerance;
  // InsertSplinePoints adds only the requested ones.
  void AddSplinePoints(std::vector<SSplinePointEntry>& entries, double tolerance, bool markFixed);
  void InsertSplinePoints(std::vector<SSplinePointEntry>& entries, bool markFixed);
  // Recomputes the corner tips: in corner mode of every corner, else of the nodes that ask
  // for one, the others losing theirs. Fills have none.
  void UpdateCornerTips();
  // Splits segments longer than maximumLength (halving them, a refused split passed over;
  // spline objects take the evenly spaced points in one insertion), so that a mesh or
  // perspective mapping bends them smoothly. The object may be replaced.
  static void Subdivide(QVVectorObject*& object, double maximumLength);
  // Makes the selected inner nodes (and those after a selected segment) corners or smooth,
  // then recomputes tips and bounds (into accumulated) when the shape changed.
  static void ApplyCornerState(QVVectorObject*& object, bool makeCorner, SRect& accumulated);
  // The path point nearest to `point` closer than reach, within reach of the first (fromStart)
  // or last node, searched from that end up to a corner or about reach along the path.
  bool FindNearestNearEnd(SPointD point, double reach, bool fromStart, SPointD& nearest, QVVectorCurve** node,
                          double* t) const;
  // Colours, opacity, width and styles of other.
  void CopyStyleFrom(const QVVectorObject& other);
  // Cuts a stroke's or ruler's path at the point nearest to `point` on the node's segment
  // (snapped to a node close by): an open path splits in two, the second part a new
  // object right after this one (reported through created); a closed path opens there.
  // A cut at an open path's own end changes nothing. Returns the kCut bits; 0 for other
  // objects.
  uint32_t CutPathAt(QVVectorCurve* node, SPointD point, QVVectorObject** created);

  // The path.
  QVVectorCurve* GetFirstCurve() const { return m_curves.GetFirst(); }
  QVVectorCurve* GetLastCurve() const { return m_curves.GetLast(); }
  int32_t GetCurveCount() const { return m_curves.GetCount(); }
  QVVectorPoolBase<QVVectorCurve>* GetCurvePool() const { return m_curves.GetPool(); }
  QVVectorCurve* AppendCurve();
  QVVectorCurve* InsertCurveBefore(QVVectorCurve* node);
  void RemoveCurve(QVVectorCurve* node);
  // Moves source's nodes first .. (before end) in front of `before`; false unless both
  // objects share a curve pool.
  bool MoveCurves(QVVectorObject& source, QVVectorCurve* before, QVVectorCurve* first, QVVectorCurve* end);
  // Old bounds and recomputed bounds both go into accumulated; sets the changed flag.
  void UpdateBounds(SRect& accumulated);
  void UpdateBoundsCached(SRect& accumulated);
  void UpdateLastSegmentBounds();

  // The binary record (big-endian).
  std::shared_ptr<QVData> Serialize() const;
  // Reads the record at `position` of `data` into a new object appended to `list`, and
  // advances position past it; the kind data comes through `stream`, a reader of the same
  // bytes. Inconsistent framing, non-finite coordinates or the end of the data throw
  // QVException 1; the object being read is then removed again.
  static QVVectorObject* Deserialize(const QVData& data, QVImportStream& stream, int64_t& position,
                                     QVVectorOwner* owner, QVVectorList<QVVectorObject>& list);
  // The records of every object of the list, back to back ("VectorData"); empty for none.
  static std::shared_ptr<QVData> SerializeObjects(const QVVectorList<QVVectorObject>& list);
  // Appends the objects of a value to the list; errors as Deserialize, the whole objects
  // read before the error staying.
  static void LoadObjects(const QVData& data, QVVectorOwner* owner, QVVectorList<QVVectorObject>& list);

  const SRect& GetBounds() const { return m_bounds; }
  void SetBounds(const SRect& bounds) { m_bounds = bounds; }
  bool IsChanged() const { return m_changed != 0; }
  void SetChanged(bool changed) { m_changed = changed ? 1 : 0; }
  bool IsClosed() const { return (flags & kClosed) != 0; }

  QVVectorObject* next = nullptr;
  QVVectorObject* previous = nullptr;
  uint32_t flags = 0;

 protected:
  QVRGBColor m_main;
  QVRGBColor m_sub = QVRGBColor::FromRaw(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF);
  double m_opacity = 1.0;

 private:
  QVVectorOwner* m_owner = nullptr;
  QVVectorList<QVVectorCurve> m_curves;
  SRect m_bounds;
  int32_t m_changed = 0;
};

}  // namespace Quivane
