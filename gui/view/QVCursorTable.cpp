#include "gui/view/QVCursorTable.h"

#include <utility>
#include <vector>

#include "appcore/resources/QVCursor.h"
#include "appcore/resources/QVResource.h"
#include "appcore/resources/QVResourceManager.h"
#include "foundation/QVException.h"

namespace Quivane {

const QVNamedIdentifier kStandardArrowCursor(nullptr, nullptr, 0);
const QVNamedIdentifier kIBeamCursor(nullptr, nullptr, 0);
const QVNamedIdentifier kCrossCursor(nullptr, nullptr, 0);
const QVNamedIdentifier kWaitCursor(nullptr, nullptr, 0);
const QVNamedIdentifier kNoCursor(nullptr, nullptr, 0);
const QVNamedIdentifier kSizeNSCursor(nullptr, nullptr, 0);
const QVNamedIdentifier kSizeWECursor(nullptr, nullptr, 0);
const QVNamedIdentifier kSizeNWSECursor(nullptr, nullptr, 0);
const QVNamedIdentifier kSizeNESWCursor(nullptr, nullptr, 0);
const QVNamedIdentifier kSizeAllCursor(nullptr, nullptr, 0);
const QVNamedIdentifier kResourceCursor3(nullptr, nullptr, 0);
const QVNamedIdentifier kResourceCursor4(nullptr, nullptr, 0);
const QVNamedIdentifier kResourceCursor5(nullptr, nullptr, 0);
const QVNamedIdentifier kResourceCursor6(nullptr, nullptr, 0);
const QVNamedIdentifier kResourceCursor7(nullptr, nullptr, 0);
const QVNamedIdentifier kResourceCursor8(nullptr, nullptr, 0);
const QVNamedIdentifier kResourceCursor12(nullptr, nullptr, 0);
const QVNamedIdentifier kResourceCursor13(nullptr, nullptr, 0);
const QVNamedIdentifier kResourceCursor14(nullptr, nullptr, 0);
const QVNamedIdentifier kResourceCursor15(nullptr, nullptr, 0);
const QVNamedIdentifier kResourceCursor21(nullptr, nullptr, 0);
const QVNamedIdentifier kResourceCursor22(nullptr, nullptr, 0);
const QVNamedIdentifier kResourceCursor23(nullptr, nullptr, 0);
const QVNamedIdentifier kResourceCursor24(nullptr, nullptr, 0);
const QVNamedIdentifier kResourceCursor25(nullptr, nullptr, 0);
const QVNamedIdentifier kResourceCursor26(nullptr, nullptr, 0);

namespace {

std::unique_ptr<QVCursorTable> g_table;

// Kinds 1 to 8 sit at 0x90001 + kind in the framework's resources, the later ones at
// 0x90007 + kind.
uint32_t ResourceIdOfKind(int32_t kind) {
  return static_cast<uint32_t>(kind <= 8 ? 0x90001 + kind : 0x90007 + kind);
}

}  // namespace

void QVCursorTable::Create() {
  if (g_table) return;
  const std::vector<std::pair<const QVNamedIdentifier*, int32_t>> standard = {
      {&kStandardArrowCursor, 1}, {&kIBeamCursor, 2},       {&kResourceCursor3, 3},
      {&kResourceCursor4, 4},     {&kResourceCursor5, 5},   {&kResourceCursor6, 6},
      {&kResourceCursor7, 7},     {&kResourceCursor8, 8},   {&kCrossCursor, 9},
      {&kWaitCursor, 10},         {&kNoCursor, 11},         {&kResourceCursor12, 12},
      {&kResourceCursor13, 13},   {&kResourceCursor14, 14}, {&kResourceCursor15, 15},
      {&kSizeNSCursor, 16},       {&kSizeWECursor, 17},     {&kSizeNWSECursor, 18},
      {&kSizeNESWCursor, 19},     {&kSizeAllCursor, 20},    {&kResourceCursor21, 21},
      {&kResourceCursor22, 22},   {&kResourceCursor23, 23}, {&kResourceCursor24, 24},
      {&kResourceCursor25, 25},   {&kResourceCursor26, 26}};
  auto table = std::make_unique<QVCursorTable>();
  for (const auto& [id, kind] : standard) table->Register(*id, kind, ResourceIdOfKind(kind));
  g_table = std::move(table);
}

void QVCursorTable::Destroy() { g_table.reset(); }

bool QVCursorTable::Exists() { return g_table != nullptr; }

QVCursorTable& QVCursorTable::Instance() {
  if (!g_table) ThrowQVException(1);
  return *g_table;
}

void QVCursorTable::Register(const QVNamedIdentifier& id, int32_t kind, uint32_t resourceId) {
  if (IsSystemCursorKind(kind)) {
    Put(id, std::make_shared<QVCursor>(kind));
    return;
  }
  const std::shared_ptr<QVResource> resources = GetFrameworkResources();
  if (!resources) ThrowQVException(2);
  Put(id, QVResource::GetCursor(resourceId, resources));
}

void QVCursorTable::Put(const QVNamedIdentifier& id, const std::shared_ptr<QVCursor>& cursor) {
  m_cursors[static_cast<uint32_t>(id.GetID())] = cursor;
}

std::shared_ptr<QVCursor> QVCursorTable::Find(const QVNamedIdentifier& id) const {
  const auto found = m_cursors.find(static_cast<uint32_t>(id.GetID()));
  if (found == m_cursors.end()) ThrowQVException(2);
  return found->second;
}

std::shared_ptr<QVCursor> GetCursorByID(const QVNamedIdentifier& id) {
  return QVCursorTable::Instance().Find(id);
}

void SetCursorByID(const QVNamedIdentifier& id, const std::shared_ptr<QVCursor>& cursor) {
  QVCursorTable::Instance().Put(id, cursor);
}

bool IsSystemCursorKind(int32_t kind) {
  return kind == 1 || kind == 2 || (kind >= 9 && kind <= 11) || (kind >= 16 && kind <= 20);
}

}  // namespace Quivane
