#include "vector/QVVectorBalloon.h"

#include "foundation/QVExportStream.h"
#include "foundation/QVImportStream.h"
#include "raster/brush/QVBrushStyle.h"
#include "raster/brush/QVBrushStyleManager.h"
#include "vector/QVVectorFill.h"
#include "vector/QVVectorOwner.h"
#include "vector/QVVectorStroke.h"

namespace Quivane {
namespace {

// Comic-frame borders are hit along their line only.
constexpr int32_t kFrameBorderKind = 3;

QVVectorBalloon* AsBalloon(QVVectorObject* object) { return dynamic_cast<QVVectorBalloon*>(object); }
const QVVectorBalloon* AsBalloon(const QVVectorObject* object) {
  return dynamic_cast<const QVVectorBalloon*>(object);
}

bool Overlaps(const SRect& a, const SRect& b) {
  return a.left < b.right && a.right > b.left && a.top < b.bottom && a.bottom > b.top;
}

}  // namespace

QVVectorBalloon::QVVectorBalloon() : m_seed(TimerSeed()) {}

QVVectorBalloon::~QVVectorBalloon() = default;

const QVVectorBalloon* QVVectorBalloon::GetHead() const {
  const QVVectorBalloon* current = this;
  while (current->m_balloonFlags & kJoined) {
    current = AsBalloon(current->previous);
    if (current == nullptr) return nullptr;
  }
  return current;
}

const QVVectorBalloon& QVVectorBalloon::Leader() const {
  const QVVectorBalloon* head = GetHead();
  return head != nullptr ? *head : *this;
}

void QVVectorBalloon::SelectAlongLinks(bool select) {
  auto apply = [select](QVVectorBalloon& balloon) {
    if (select) {
      balloon.QVVectorObject::Select();
    } else {
      balloon.QVVectorObject::Deselect();
    }
  };
  apply(*this);
  for (QVVectorBalloon* current = this; current->m_balloonFlags & kLinked;) {
    current = AsBalloon(current->previous);
    if (current == nullptr) break;
    apply(*current);
  }
  const bool joined = (m_balloonFlags & kJoined) != 0;
  for (QVVectorBalloon* following = AsBalloon(next); following != nullptr;
       following = AsBalloon(following->next)) {
    const bool qualifies =
        (following->m_balloonFlags & kLinked) || (!joined && (following->m_balloonFlags & kJoined));
    if (!qualifies) break;
    apply(*following);
  }
}

void QVVectorBalloon::Select() { SelectAlongLinks(true); }

void QVVectorBalloon::Deselect() { SelectAlongLinks(false); }

bool QVVectorBalloon::IsSelected() const {
  const QVVectorBalloon* member = &Leader();
  if (member->flags & kSelected) return true;
  for (member = AsBalloon(member->next); member != nullptr && (member->m_balloonFlags & kJoined);
       member = AsBalloon(member->next)) {
    if (member->flags & kSelected) return true;
  }
  return false;
}

bool QVVectorBalloon::IsSelectedOwn() const {
  if (!(flags & kSelected)) return false;
  const QVVectorBalloon& head = Leader();
  return &head == this || !(head.flags & kSelected);
}

QVRGBColor QVVectorBalloon::GetMainColor() const { return Leader().m_main; }

void QVVectorBalloon::SetMainColor(const QVRGBColor& colour) {
  if (QVVectorBalloon* head = Head()) head->QVVectorObject::SetMainColor(colour);
}

QVRGBColor QVVectorBalloon::GetSubColor() const { return Leader().m_sub; }

void QVVectorBalloon::SetSubColor(const QVRGBColor& colour) {
  if (QVVectorBalloon* head = Head()) head->QVVectorObject::SetSubColor(colour);
}

double QVVectorBalloon::GetOpacity() const {
  const QVVectorBalloon* head = GetHead();
  if (head == nullptr) return m_opacity;
  return (head->m_balloonFlags & kFillOff) ? 0.0 : head->m_opacity;
}

void QVVectorBalloon::SetOpacity(double value) {
  QVVectorBalloon* head = Head();
  if (head != nullptr && !(head->m_balloonFlags & kFillOff)) head->m_opacity = value;
}

double QVVectorBalloon::GetWidth() const {
  const QVVectorBalloon& head = Leader();
  return (head.m_balloonFlags & kLineShown) ? head.m_width : 0.0;
}

void QVVectorBalloon::SetWidth(double value) {
  QVVectorBalloon* head = Head();
  if (head != nullptr && (head->m_balloonFlags & kLineShown)) head->m_width = value;
}

std::shared_ptr<QVBrushStyle> QVVectorBalloon::GetBrushStyle() const { return Leader().m_lineStyle; }

void QVVectorBalloon::SetBrushStyle(const std::shared_ptr<QVBrushStyle>& style) {
  QVVectorBalloon* head = Head();
  if (head == nullptr) return;
  const auto manager = GetStyleManager();
  head->m_lineStyle = style && manager ? manager->RegisterBrushStyle(style) : style;
}

std::shared_ptr<QVFillStyle> QVVectorBalloon::GetFillStyle() const {
  return (m_balloonFlags & kOwnFill) ? m_fillStyle : Leader().m_fillStyle;
}

void QVVectorBalloon::SetFillStyle(const std::shared_ptr<QVFillStyle>& style) {
  QVVectorBalloon* target = (m_balloonFlags & kOwnFill) ? this : Head();
  if (target != nullptr) target->m_fillStyle = QVVectorFill::Registered(*this, style);
}

bool QVVectorBalloon::HitTest(SPointD point, double tolerance) const {
  if (GetOwner() != nullptr && GetOwner()->GetKind() == kFrameBorderKind) {
    return HitTestStroke(point, tolerance, nullptr);
  }
  if ((m_balloonFlags & kJoined) && HitTestStroke(point, tolerance, nullptr)) return true;
  return ContainsPoint(point);
}

void QVVectorBalloon::Render(QVBrushPlot& plotter) {
  const QVVectorBalloon& head = Leader();
  if (!(head.m_balloonFlags & kLineShown)) return;
  const auto style = head.m_lineStyle;
  if (!style || head.m_width < 1e-8) return;
  const bool wantDirection = style->WantsDirection();
  const bool everyNode = (style->GetFlags() & QVBrushStyle::kDabAtEveryNode) != 0;
  const bool closingEnd = (style->GetFlags() & QVBrushStyle::kDabAtClosingEnd) != 0;
  SPlotState state{m_seed, 0, 0.0};
  const bool full = IsChanged() || closingEnd;
  for (QVVectorCurve* node = GetFirstCurve(); node != nullptr; node = node->next) {
    if (full || Overlaps(node->bounds, plotter.GetUpdateRect())) {
      node->PlotSegment(plotter, wantDirection, everyNode, closingEnd, state, full, true);
    }
  }
  if (full) SetChanged(false);
}

void QVVectorBalloon::AppendFillArea(QVVectorDraw& drawer) {
  if (Leader().m_balloonFlags & kFillOff) return;
  QVVectorFill::AppendPolygon(*this, drawer);
}

bool QVVectorBalloon::IsPointVisible(SPointD point) const {
  if (!(m_balloonFlags & kMergedOutline)) return true;
  const bool inverted = (m_balloonFlags & kOwnFill) != 0;
  const QVVectorObject* first = this;
  while (first->previous != nullptr) first = first->previous;
  for (const QVVectorObject* other = first; other != nullptr; other = other->next) {
    if (other != this && other->ContainsPoint(point)) return inverted;
  }
  return !inverted;
}

void QVVectorBalloon::CopyKindDataFrom(const QVVectorObject& other) {
  const auto* balloon = AsBalloon(&other);
  if (balloon == nullptr) return;
  m_balloonFlags = balloon->m_balloonFlags;
  const auto mine = GetStyleManager();
  if (mine == balloon->GetStyleManager() || !mine) {
    m_lineStyle = balloon->m_lineStyle;
    m_fillStyle = balloon->m_fillStyle;
  } else {
    m_lineStyle = balloon->m_lineStyle ? mine->RegisterBrushStyle(balloon->m_lineStyle) : nullptr;
    m_fillStyle = balloon->m_fillStyle ? mine->RegisterFillStyle(balloon->m_fillStyle) : nullptr;
  }
  m_width = balloon->m_width;
  m_seed = balloon->m_seed;
}

void QVVectorBalloon::ReadKindData(QVImportStream& stream) {
  m_balloonFlags = stream.ReadUInt32();
  const int32_t lineId = static_cast<int32_t>(stream.ReadUInt32());
  const int32_t fillId = static_cast<int32_t>(stream.ReadUInt32());
  m_width = stream.ReadDouble();
  m_seed = static_cast<int32_t>(stream.ReadUInt32());
  const auto manager = GetStyleManager();
  m_lineStyle = manager ? manager->FindBrushStyle(lineId) : nullptr;
  m_fillStyle = manager ? manager->FindFillStyle(fillId) : nullptr;
}

void QVVectorBalloon::WriteKindData(QVExportStream& stream) const {
  stream.WriteUInt32(m_balloonFlags);
  stream.WriteInt32(m_lineStyle ? m_lineStyle->GetElementId() : 0);
  stream.WriteInt32(m_fillStyle ? m_fillStyle->GetElementId() : 0);
  stream.WriteDouble(m_width);
  stream.WriteInt32(m_seed);
}

}  // namespace Quivane
