#pragma once

#include <cstdint>
#include <memory>

#include "db/QVElement.h"
#include "raster/QVVOffscreen.h"

namespace Quivane {

class QVDB;
class QVDBTable;
class QVElementSchemeArray;

// One level of a mip-map: an offscreen holding the base image at `ThisScale` percent. A
// level is one row of the "MipmapInfo" table; the rows of a mip-map chain through
// "NextIndex" from the base level to the smallest one.
class QVMipmapInfo : public QVElement {
 public:
  using Pointer = std::shared_ptr<QVMipmapInfo>;

  // A new level in the "MipmapInfo" scheme of the owner's scheme array (none without one).
  static Pointer Create(const std::shared_ptr<QVElement>& owner, double scale,
                        const QVVOffscreen::Pointer& offscreen);
  // Makes sure "MipmapInfo" (and the "Offscreen" scheme it links to) exists in the array.
  static std::shared_ptr<QVElementScheme> RegisterScheme(
      const std::shared_ptr<QVElementSchemeArray>& schemes);

  QVMipmapInfo(const std::shared_ptr<QVElementScheme>& scheme, const std::shared_ptr<QVElement>& owner,
               int32_t index);
  std::shared_ptr<QVElement> GetSharedThis() override { return m_weakSelf.lock(); }
  // The level's offscreen row goes (or stays) with the level's own.
  void RecordDeletion() override;
  void CancelDeletion() override;

  double GetScale() const { return m_thisScale; }
  const QVVOffscreen::Pointer& GetOffscreen() const { return m_offscreen; }

  // Writes the level's row with `next` as "NextIndex", then the level's offscreen.
  void Write(QVDB& database, QVDBTable& table, uint32_t next, bool force);
  // The level of row `index` with its offscreen, `next` receiving its "NextIndex"; empty,
  // leaving `next` alone, when the row is missing. A level whose offscreen row is missing
  // is empty too: a level never lacks its image.
  static Pointer Read(QVDB& database, QVDBTable& table, const std::shared_ptr<QVElement>& owner,
                      const std::shared_ptr<QVElementScheme>& scheme, int32_t index, uint32_t& next);

 private:
  std::weak_ptr<QVMipmapInfo> m_weakSelf;
  double m_thisScale = 100.0;
  QVVOffscreen::Pointer m_offscreen;
};

}  // namespace Quivane
