#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "foundation/QVNamedIdentifier.h"

namespace Quivane {

class QVCursor;

// The standard cursors views name.
extern const QVNamedIdentifier kStandardArrowCursor;
extern const QVNamedIdentifier kIBeamCursor;
extern const QVNamedIdentifier kCrossCursor;
extern const QVNamedIdentifier kWaitCursor;
extern const QVNamedIdentifier kNoCursor;
extern const QVNamedIdentifier kSizeNSCursor;
extern const QVNamedIdentifier kSizeWECursor;
extern const QVNamedIdentifier kSizeNWSECursor;
extern const QVNamedIdentifier kSizeNESWCursor;
extern const QVNamedIdentifier kSizeAllCursor;
extern const QVNamedIdentifier kResourceCursor3;
extern const QVNamedIdentifier kResourceCursor4;
extern const QVNamedIdentifier kResourceCursor5;
extern const QVNamedIdentifier kResourceCursor6;
extern const QVNamedIdentifier kResourceCursor7;
extern const QVNamedIdentifier kResourceCursor8;
extern const QVNamedIdentifier kResourceCursor12;
extern const QVNamedIdentifier kResourceCursor13;
extern const QVNamedIdentifier kResourceCursor14;
extern const QVNamedIdentifier kResourceCursor15;
extern const QVNamedIdentifier kResourceCursor21;
extern const QVNamedIdentifier kResourceCursor22;
extern const QVNamedIdentifier kResourceCursor23;
extern const QVNamedIdentifier kResourceCursor24;
extern const QVNamedIdentifier kResourceCursor25;
extern const QVNamedIdentifier kResourceCursor26;

// The process-wide table of cursors by identifier: views name a cursor and share the one
// the table holds, so the application can replace a standard cursor for every view.
class QVCursorTable {
 public:
  // Makes the table when there is none and registers the standard cursors; the system
  // kinds always, the others from the framework's resources, whose failure (QVException
  // 2) leaves no table behind.
  static void Create();
  static void Destroy();
  static bool Exists();
  // QVException 1 without a table.
  static QVCursorTable& Instance();

  // A system cursor for a system kind, else the cursor of the resource id in the
  // framework's resources; then Put.
  void Register(const QVNamedIdentifier& id, int32_t kind, uint32_t resourceId);
  void Put(const QVNamedIdentifier& id, const std::shared_ptr<QVCursor>& cursor);
  // QVException 2 for an identifier never put.
  std::shared_ptr<QVCursor> Find(const QVNamedIdentifier& id) const;

 private:
  std::map<uint32_t, std::shared_ptr<QVCursor>> m_cursors;
};

std::shared_ptr<QVCursor> GetCursorByID(const QVNamedIdentifier& id);
void SetCursorByID(const QVNamedIdentifier& id, const std::shared_ptr<QVCursor>& cursor);
bool IsSystemCursorKind(int32_t kind);

}  // namespace Quivane
