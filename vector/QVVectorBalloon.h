#pragma once

#include <memory>

#include "vector/QVVectorObject.h"

namespace Quivane {

// A speech-balloon outline with its own line brush, line width and fill style. Joined
// balloons form a group that takes its attributes from the group head, the first balloon
// before them without the joined flag.
class QVVectorBalloon : public QVVectorObject {
 public:
  // Balloon flags.
  static constexpr uint32_t kJoined = 0x1;
  static constexpr uint32_t kLinked = 0x2;
  static constexpr uint32_t kLineShown = 0x10;
  static constexpr uint32_t kFillOff = 0x40;
  static constexpr uint32_t kMergedOutline = 0x100;
  static constexpr uint32_t kOwnFill = 0x200;

  QVVectorBalloon();
  ~QVVectorBalloon() override;

  void Select() override;
  void Deselect() override;
  bool IsLinkedToPrevious() const override { return (m_balloonFlags & kJoined) != 0; }
  bool IsSelected() const override;
  bool IsSelectedOwn() const override;
  QVRGBColor GetMainColor() const override;
  void SetMainColor(const QVRGBColor& colour) override;
  QVRGBColor GetSubColor() const override;
  void SetSubColor(const QVRGBColor& colour) override;
  QVRGBColor GetLineColor() const override { return GetSubColor(); }
  double GetOpacity() const override;
  double GetEffectiveOpacity() const override { return 1.0; }
  void SetOpacity(double value) override;
  double GetWidth() const override;
  void SetWidth(double value) override;
  std::shared_ptr<QVBrushStyle> GetBrushStyle() const override;
  void SetBrushStyle(const std::shared_ptr<QVBrushStyle>& style) override;
  std::shared_ptr<QVFillStyle> GetFillStyle() const override;
  void SetFillStyle(const std::shared_ptr<QVFillStyle>& style) override;
  bool HitTest(SPointD point, double tolerance) const override;
  void Render(QVBrushPlot& plotter) override;
  void AppendFillArea(QVVectorDraw& drawer) override;
  // With a merged outline: hidden inside another object of the list (shown only there with
  // 0x200).
  bool IsPointVisible(SPointD point) const override;
  void CopyKindDataFrom(const QVVectorObject& other) override;
  void ReadKindData(QVImportStream& stream) override;
  void WriteKindData(QVExportStream& stream) const override;

  uint32_t GetBalloonFlags() const { return m_balloonFlags; }
  void SetBalloonFlags(uint32_t flags) { m_balloonFlags = flags; }
  int32_t GetSeed() const { return m_seed; }
  // The group head; null when a joined balloon runs out of balloons before one.
  const QVVectorBalloon* GetHead() const;

 private:
  QVVectorBalloon* Head() { return const_cast<QVVectorBalloon*>(GetHead()); }
  // The head, or this balloon standing for a missing one.
  const QVVectorBalloon& Leader() const;
  void SelectAlongLinks(bool select);

  std::shared_ptr<QVBrushStyle> m_lineStyle;
  std::shared_ptr<QVFillStyle> m_fillStyle;
  double m_width = 0.0;
  int32_t m_seed = 0;
  uint32_t m_balloonFlags = kLineShown;
};

}  // namespace Quivane
