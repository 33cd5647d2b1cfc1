#include "vector/QVVectorStroke.h"

#include <algorithm>

#include "appcore/QVTimeSecond.h"
#include "appcore/SinCosDegrees.h"
#include "foundation/QVExportStream.h"
#include "foundation/QVImportStream.h"
#include "raster/brush/QVBrushStyle.h"
#include "raster/brush/QVBrushStyleManager.h"

namespace Quivane {
namespace {

constexpr double kEpsilon = 1e-8;
// Taper splits keep this far from the segment's end points.
constexpr double kSplitMargin = 0.5;

// Splits the node's segment at t, marking the new node; null when refused.
QVVectorCurve* SplitMarked(QVVectorCurve& node, double t) {
  QVVectorCurve* created = node.SplitAt(t, kSplitMargin);
  if (created != nullptr) created->flags |= QVVectorCurve::kSplitInserted;
  return created;
}

bool Overlaps(const SRect& a, const SRect& b) {
  return a.left < b.right && a.right > b.left && a.top < b.bottom && a.bottom > b.top;
}

}  // namespace

int32_t TimerSeed() {
  QVTimeSecond now;
  now.SetToTimerNow();
  return static_cast<int32_t>(static_cast<uint32_t>(now.GetMilliseconds()));
}

QVVectorStroke::QVVectorStroke() : m_seed(TimerSeed()) {}

QVVectorStroke::~QVVectorStroke() = default;

void QVVectorStroke::SetBrushStyle(const std::shared_ptr<QVBrushStyle>& style) {
  const auto manager = GetStyleManager();
  m_style = style && manager ? manager->RegisterBrushStyle(style) : style;
}

void QVVectorStroke::AdjustPointData(SVectorPointData& record) const {
  if (!m_style) return;
  double sizeValue = record.size;
  double densityValue = record.density;
  m_style->ConvertPointData(record, sizeValue, densityValue);
  record.size = sizeValue;
  record.density = densityValue;
}

bool QVVectorStroke::HitTest(SPointD point, double tolerance) const {
  return HitTestStroke(point, tolerance, nullptr);
}

void QVVectorStroke::InitPlotState(SPlotState& out) const { out = SPlotState{m_seed, 0, 0.0}; }

void QVVectorStroke::Render(QVBrushPlot& plotter) {
  if (!m_style) return;
  const bool wantDirection = m_style->WantsDirection();
  const bool everyNode = (m_style->GetFlags() & QVBrushStyle::kDabAtEveryNode) != 0;
  const bool closingEnd = (m_style->GetFlags() & QVBrushStyle::kDabAtClosingEnd) != 0;
  SPlotState state;
  InitPlotState(state);
  if (IsChanged() || closingEnd) {
    for (QVVectorCurve* node = GetFirstCurve(); node != nullptr; node = node->next) {
      node->PlotSegment(plotter, wantDirection, everyNode, closingEnd, state, true, false);
    }
    SetChanged(false);
    return;
  }
  const SRect& update = plotter.GetUpdateRect();
  for (QVVectorCurve* node = GetFirstCurve(); node != nullptr; node = node->next) {
    if (Overlaps(node->bounds, update)) {
      node->PlotSegment(plotter, wantDirection, everyNode, closingEnd, state, false, false);
    }
  }
}

void QVVectorStroke::PlotLastSegments(QVBrushPlot& plotter, SPlotState& state, bool final) {
  QVVectorCurve* last = GetLastCurve();
  if (!m_style || last == nullptr) return;
  const bool wantDirection = m_style->WantsDirection();
  const bool everyNode = (m_style->GetFlags() & QVBrushStyle::kDabAtEveryNode) != 0;
  const bool closingEnd = (m_style->GetFlags() & QVBrushStyle::kDabAtClosingEnd) != 0;
  if (last->previous != nullptr) {
    last->previous->PlotSegment(plotter, wantDirection, everyNode, closingEnd, state, true, false);
  }
  if (final) last->PlotSegment(plotter, wantDirection, everyNode, closingEnd, state, true, false);
}

void QVVectorStroke::AppendOutline(QVVectorDraw& drawer) const {
  for (const QVVectorCurve* node = GetFirstCurve(); node != nullptr; node = node->next)
    node->EmitSamples(drawer);
}

void QVVectorStroke::CopyKindDataFrom(const QVVectorObject& other) {
  const auto* stroke = dynamic_cast<const QVVectorStroke*>(&other);
  if (stroke == nullptr) return;
  const auto mine = GetStyleManager();
  if (stroke->m_style && mine && mine != stroke->GetStyleManager()) {
    m_style = mine->RegisterBrushStyle(stroke->m_style);
  } else {
    m_style = stroke->m_style;
  }
  m_width = stroke->m_width;
  m_seed = stroke->m_seed;
}

void QVVectorStroke::ReadKindData(QVImportStream& stream) {
  const int32_t id = static_cast<int32_t>(stream.ReadUInt32());
  m_width = stream.ReadDouble();
  m_seed = static_cast<int32_t>(stream.ReadUInt32());
  const auto manager = GetStyleManager();
  m_style = manager ? manager->FindBrushStyle(id) : nullptr;
}

void QVVectorStroke::WriteKindData(QVExportStream& stream) const {
  stream.WriteInt32(m_style ? m_style->GetElementId() : 0);
  stream.WriteDouble(m_width);
  stream.WriteInt32(m_seed);
}

void QVVectorStroke::ApplyInOut(double startLength, double endLength, bool insert) {
  if (startLength > kEpsilon) {
    double s = 0;
    for (QVVectorCurve* node = GetFirstCurve(); node != nullptr; node = node->next) {
      double len = node->GetSegmentLength();
      if (insert && startLength / 4 < len) {
        SplitMarked(*node, std::min(0.5, (startLength / 4) / len));
        len = node->GetSegmentLength();
      }
      const bool ends = startLength < s + len;
      if (ends && insert) {
        SplitMarked(*node, 1 - (s + len - startLength) / len);
        len = node->GetSegmentLength();
      }
      node->fade = static_cast<float>(SinDegrees(90 * s / startLength));
      if (ends) break;
      s += len;
    }
  }
  if (endLength > kEpsilon) {
    double s = 0;
    QVVectorCurve* current = GetLastCurve();
    while (current != nullptr) {
      QVVectorCurve* start = current->previous;
      if (start == nullptr) {
        current->fade = static_cast<float>(SinDegrees(90 * s / endLength));
        break;
      }
      double len = start->GetSegmentLength();
      if (insert && endLength / 4 < len) {
        // A refused split leaves the segment whole; the walk goes on along it.
        if (QVVectorCurve* created = SplitMarked(*start, std::max(0.5, 1 - (endLength / 4) / len)))
          start = created;
        len = start->GetSegmentLength();
      }
      const bool ends = endLength < s + len;
      if (ends && insert) {
        if (QVVectorCurve* created = SplitMarked(*start, (s + len - endLength) / len)) start = created;
        len = start->GetSegmentLength();
      }
      current->fade = static_cast<float>(SinDegrees(90 * s / endLength));
      if (ends) break;
      s += len;
      current = start;
    }
  }
}

void QVVectorStroke::ApplyFade(double length, bool insert) {
  double s = 0;
  for (QVVectorCurve* node = GetFirstCurve(); node != nullptr; node = node->next) {
    double len = node->GetSegmentLength();
    if (insert && length / 4 < len) {
      SplitMarked(*node, std::min(0.5, (length / 4) / len));
      len = node->GetSegmentLength();
    }
    node->fade = static_cast<float>(1 - s / length);
    s += len;
    if (s >= length) {
      for (QVVectorCurve* rest = node; rest != nullptr; rest = rest->next) rest->fade = 0;
      return;
    }
  }
}

}  // namespace Quivane
