#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "raster/tone/SToneDrawParameter.h"
#include "raster/tone/ToneGradationCurve.h"
#include "raster/tone/ToneTile.h"

namespace Quivane {

class QVTone;

// What a tone drawing derives from the tone, the zoom and the output mode before it can draw:
// the drawing kind, the screen cell and the threshold tables of that cell. Deriving is costly,
// so a work data is kept between rectangles and rebuilt only when marked dirty or when the
// zoom or output mode changed.
class QVToneWorkData {
 public:
  QVToneWorkData() { Init(); }
  QVToneWorkData(const QVToneWorkData&) = delete;
  QVToneWorkData& operator=(const QVToneWorkData&) = delete;
  virtual ~QVToneWorkData() = default;

  // Empties every table and resets the numbers; leaves the work data dirty.
  void Dispose();
  // Derives kind and cell from the tone when dirty; false when memory runs out.
  bool Setup(const QVTone& tone, const SToneDrawParameter& parameter);
  // Same output mode and exactly the same zoom as the tables were built for.
  bool IsSameDrawParam(const SToneDrawParameter& parameter) const;

  // The tables of kinds 2 and 3, 4 and 5; each is built once after Setup.
  bool BuildHalftoneTile();
  bool BuildRankTile();
  bool BuildDotRadiusTable();

  // How many times tables were derived: shows reuse across rectangles.
  int64_t GetBuildCount() const { return m_buildCount; }

  // 1 after construction, Dispose and any setting change: rebuild at the next use.
  int32_t rebuildMark = 1;

  double cellSize = 0.0;
  int32_t density = 0;
  int32_t angle = 0;
  double rotationSine = 0.0;
  double rotationCosine = 0.0;
  double cellSine = 0.0;
  double cellCosine = 0.0;
  int32_t q = 0;
  int32_t r = 0;
  int32_t kind = 0;
  int32_t shape = 0;
  int32_t supersample = 0;
  int32_t supercell = 1;
  int32_t gradationLength = 0;
  double gradationExact = 0.0;
  int32_t gradationRepeat = 1;
  std::vector<int32_t> gradationCurve;
  // The tile the drawing walks (for kind 4 the supercell's) with its index tables.
  QVToneCell cell;
  std::vector<uint8_t> tileMask;
  std::vector<int32_t> rightIndex;
  std::vector<int32_t> downIndex;
  int32_t walkQ = 0;
  int32_t walkR = 0;
  std::vector<uint8_t> inkMask;
  std::vector<int32_t> rankTile;
  std::vector<double> radiusTable;
  std::vector<std::array<double, 2>> cellCoordinates;
  std::vector<std::array<double, 2>> offsetCellCoordinates;
  std::vector<uint8_t> noiseTable;
  SToneDrawParameter drawParameter;

 private:
  void Init();
  bool BuildWalkTables(int32_t walkQ, int32_t walkR);
  bool BuildNoiseTable();
  // Takes the lattice of a cell of the size at the screen angle (snapped to the whole-pixel edge
  // where asked) as the cell in use.
  void SetCell(double size, bool snapped);
  void ChooseKind(const QVTone& tone);
  bool FillInkMask(const std::vector<uint8_t>& mask, const QVToneCell& tile, double size,
                   std::vector<uint8_t>& out) const;
  bool FillRanks(const std::vector<uint8_t>& mask, const QVToneCell& tile, std::vector<int32_t>& ranks) const;

  int64_t m_buildCount = 0;
};

}  // namespace Quivane
