#pragma once

#include <memory>

#include "vector/QVVectorObject.h"

namespace Quivane {

// A brush line: a path drawn dab by dab with a brush style at a line width. Its seed starts
// the brush's random sequence, so every redraw repeats the same dabs.
class QVVectorStroke : public QVVectorObject {
 public:
  // The seed is the multimedia timer's time at construction.
  QVVectorStroke();
  ~QVVectorStroke() override;

  double GetWidth() const override { return m_width; }
  void SetWidth(double value) override { m_width = value; }
  std::shared_ptr<QVBrushStyle> GetBrushStyle() const override { return m_style; }
  // Keeps the instance registered with the owner's style manager; empty empties.
  void SetBrushStyle(const std::shared_ptr<QVBrushStyle>& style) override;
  void AdjustPointData(SVectorPointData& record) const override;
  bool HitTest(SPointD point, double tolerance) const override;
  // A full pass when the stroke changed or the style draws its closing end, else only the
  // segments whose bounds meet the plotter's update rectangle, from their stored states.
  void Render(QVBrushPlot& plotter) override;
  void AppendOutline(QVVectorDraw& drawer) const override;
  void CopyKindDataFrom(const QVVectorObject& other) override;
  void ReadKindData(QVImportStream& stream) override;
  void WriteKindData(QVExportStream& stream) const override;

  int32_t GetSeed() const { return m_seed; }
  void SetSeed(int32_t seed) { m_seed = seed; }
  void InitPlotState(SPlotState& out) const;
  // While a pen stroke is recorded: the segment the last point completed and, when final,
  // the end of the line, continuing the caller's plot state.
  void PlotLastSegments(QVBrushPlot& plotter, SPlotState& state, bool final);
  // The brush's start and end tapers written into the fade values; with insert, nodes
  // (flag 0x200) are added where the tapers need them.
  void ApplyInOut(double startLength, double endLength, bool insert);
  // A linear fade-out from the start over `length`.
  void ApplyFade(double length, bool insert);

 private:
  std::shared_ptr<QVBrushStyle> m_style;
  double m_width = 0.0;
  int32_t m_seed = 0;
};

// The multimedia timer's milliseconds as the 32-bit seed of new lines.
int32_t TimerSeed();

}  // namespace Quivane
