#include "foundation/services/DataFormatRegistry.h"

#include <unistd.h>

#include "foundation/QVAutoCriticalSection.h"
#include "foundation/QVException.h"
#include "platform/posix/TransferFormatTable.h"

namespace Quivane {

QVNamedIdentifier ProcessStampDataFormat{"", "", 0};

namespace {

constexpr int16_t kMissing = 1;
constexpr int16_t kBadArgument = 2;

std::unique_ptr<DataFormatRegistry> g_registry;

}  // namespace

bool DataFormatRegistry::CheckNew(int32_t formatId, const QVString& name) const {
  for (const SEntry& entry : m_entries) {
    const bool sameName = QVString::IsEqual(*entry.name, name, QVString::kIgnoreCase);
    if (entry.formatId == formatId) {
      if (sameName) return false;
      ThrowQVException(kBadArgument);
    }
    if (sameName) ThrowQVException(kBadArgument);
  }
  return true;
}

void DataFormatRegistry::Register(int32_t formatId, const QVString& name) {
  if (formatId == 0 || name.GetLength() == 0) ThrowQVException(kBadArgument);
  QVAutoCriticalSection hold(&m_lock);
  if (!CheckNew(formatId, name)) return;
  m_entries.push_back(SEntry{formatId, std::make_shared<const QVString>(name)});
  TransferFormatTable::RegisterTransferFormat(formatId, name);
}

bool DataFormatRegistry::Contains(int32_t formatId) const {
  for (const SEntry& entry : m_entries)
    if (entry.formatId == formatId) return true;
  return false;
}

void CreateDataFormatRegistry() {
  if (g_registry) return;
  g_registry = std::make_unique<DataFormatRegistry>();
  TransferFormatTable::InitTransferFormats();
}

void DestroyDataFormatRegistry() {
  if (!g_registry) return;
  TransferFormatTable::ShutdownTransferFormats();
  g_registry.reset();
}

DataFormatRegistry& GetDataFormatRegistry() {
  if (!g_registry) ThrowQVException(kMissing);
  return *g_registry;
}

void RegisterDataFormat(int32_t formatId, const QVString& name) {
  GetDataFormatRegistry().Register(formatId, name);
}

int IsRegisteredDataFormat(int32_t formatId) { return GetDataFormatRegistry().Contains(formatId) ? 1 : 0; }

int IsBuiltInDataFormat(int32_t formatId) {
  return formatId == TransferKindString.GetID() || formatId == TransferKindFilePaths.GetID() ||
                 formatId == TransferKindImage.GetID()
             ? 1
             : 0;
}

void MakeProcessStamp(QVData& out) {
  const uint32_t pid = static_cast<uint32_t>(getpid());
  const uint8_t bytes[4] = {static_cast<uint8_t>(pid >> 24), static_cast<uint8_t>(pid >> 16),
                            static_cast<uint8_t>(pid >> 8), static_cast<uint8_t>(pid)};
  out.Assign(bytes, 4);
}

}  // namespace Quivane
