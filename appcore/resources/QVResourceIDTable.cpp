#include "appcore/resources/QVResourceIDTable.h"

#include "foundation/QVException.h"
#include "foundation/QVImportStream.h"

namespace Quivane {

namespace {

constexpr int64_t kEntryBytes = 12;

}  // namespace

QVResourceIDTable::QVResourceIDTable(QVImportStream& stream) {
  int32_t count = static_cast<int32_t>(stream.ReadUInt32());
  if (count < 0 || count > (stream.GetLength() - stream.GetPosition()) / kEntryBytes) ThrowQVException(1);
  for (int32_t i = 0; i < count; ++i) {
    uint32_t id = stream.ReadUInt32();
    SResourceLocation location;
    location.offset = static_cast<int32_t>(stream.ReadUInt32());
    location.size = static_cast<int32_t>(stream.ReadUInt32());
    if (m_entries.emplace(id, location).second) m_order.push_back(id);
  }
}

QVResourceIDTable::~QVResourceIDTable() = default;

void QVResourceIDTable::GetLocation(SResourceLocation& out, uint32_t id) const {
  auto found = m_entries.lower_bound(id);
  if (found == m_entries.end() || found->first != id) ThrowQVException(2);
  out = found->second;
}

}  // namespace Quivane
