#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "raster/QVVOffscreen.h"
#include "raster/SBlockLayout.h"
#include "raster/SInitColor.h"

namespace Quivane {

class QVData;
class QVDB;
class QVDBTable;
class QVDBTableRow;
class QVElementSchemeArray;
class QVExportStream;
class QVImportStream;

// What the "Attribute" blob of a stored image says about it.
struct SStoredOffscreenAttribute {
  int32_t width = 0;
  int32_t height = 0;
  int32_t horizontalBlockCount = 0;
  int32_t verticalBlockCount = 0;
  SBlockLayout layout;
  // 1 when one-bit blocks were stored as 8-bit blocks of 0 and 255 samples.
  int32_t expanded = 0;
  SInitColor initColor;
  std::vector<int32_t> blockLengths;
};

// Writes an offscreen into its row of a native document's "Offscreen" table (an "Attribute"
// blob with size, grid, layout and fill; a "BlockData" blob with one compressed chunk per
// block and the blocks' update states) and reads it back; reads the older "VOffscreen"
// rows. Every stored size, count and layout is checked against the image formats before
// it is used, so a damaged document is refused or reads as fill, never past its bytes.
class QVVOffscreenStorage {
 public:
  // Stored images fail to load with this code.
  static constexpr int16_t kReadError = 100;

  static void DefineSchemes(QVElementSchemeArray& schemes);

  // SaveToDB with the image's refresh-on-save flag, which is then reset to 0.
  static bool Save(QVDB& database, QVVOffscreen& offscreen, bool force);
  // Writes the element's row unless it exists, `force` is false and no block changed since
  // the last save; true when it was written. A row without a scheme raises QVException 2.
  static bool SaveToDB(QVDB& database, QVVOffscreen& offscreen, bool refresh, bool force);

  // The "BlockData" blob: chunks compressed on worker threads, in block order, then the
  // update states. `chunkLengths` receives each chunk's length.
  static std::shared_ptr<QVData> BuildBlockData(QVVOffscreen& offscreen, bool refresh,
                                                std::vector<int32_t>& chunkLengths);
  static std::shared_ptr<QVData> BuildAttribute(const QVVOffscreen& offscreen,
                                                const std::vector<int32_t>& chunkLengths,
                                                const SBlockLayout& layout, int32_t expanded);
  static void WriteParameter(QVExportStream& stream, const QVVOffscreen& offscreen,
                             const SBlockLayout& layout, int32_t expanded);
  static void WriteInitColor(QVExportStream& stream, const SInitColor& fill);
  static void WriteBlockSizes(QVExportStream& stream, const std::vector<int32_t>& chunkLengths);

  // 1 when all three sections were found (their tags matched), else 0. Sections and lists
  // that would reach past the blob count as not found.
  static int32_t ReadAttribute(const QVData& attribute, SStoredOffscreenAttribute& out);
  // Each reads one section from a stream holding exactly that section; 0 when the tag does
  // not match or the section is too short for what it claims.
  static int32_t ReadParameter(QVImportStream& section, SStoredOffscreenAttribute& out);
  static int32_t ReadInitColor(QVImportStream& section, SInitColor& out);
  static int32_t ReadBlockSizes(QVImportStream& section, std::vector<int32_t>& out);
  static int32_t ReadBlockStatus(QVImportStream& stream, std::vector<int32_t>& out);

  // True when the attribute describes an image this program can lay out: a known format
  // and channel width, 256-pixel blocks, the grid of its size, the layout its format
  // makes, one chunk length per block.
  static bool IsValidAttribute(const SStoredOffscreenAttribute& attribute);

  // Lays the image out from both blobs and reads its blocks; its refresh-on-save flag
  // becomes 1 when the update states are missing, else 0. A refused attribute raises QVException kReadError;
  // blocks whose chunks are missing or damaged read as fill.
  static void ReadBlobs(QVVOffscreen& offscreen, const QVData& attribute, const QVData& blockData);
  // Reads the selected "Offscreen" row into the element.
  static void LoadFromOffscreenRow(QVDB& database, QVVOffscreen& offscreen, QVDBTable& table,
                                   QVDBTableRow& row);
  // Reads a selected row of the older "VOffscreen" table. Its block count column
  // "VOffscreenWholeBlockCount" is not declared by the scheme: when the row lacks it, every
  // block of the grid is read from a present block binary. QVException kReadError for
  // a refused layout or block binary.
  static void LoadFromVOffscreenRow(QVDB& database, QVVOffscreen& offscreen, QVDBTable& table,
                                    QVDBTableRow& row);
  // The owner's "VOffscreen" row of `index` as a new element; empty when there is none.
  static QVVOffscreen::Pointer LoadShared(QVDB& database, const std::shared_ptr<QVElement>& owner,
                                          int32_t index);

 private:
  static void ReadBlocks(QVVOffscreen& offscreen, QVImportStream& stream, int32_t count, bool expanded);
};

}  // namespace Quivane
