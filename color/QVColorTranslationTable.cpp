#include "color/QVColorTranslationTable.h"

#include <bit>
#include <cstring>
#include <limits>

#include "color/QVColorTranslationTableFileCore.h"
#include "color/QVColorTranslationTableMemoryCore.h"
#include "foundation/QVFileOperations.h"
#include "foundation/QVFilePath.h"
#include "foundation/QVFileSystem.h"

namespace Quivane {

namespace {

static_assert(std::endian::native == std::endian::little, "the table words are stored as they lie in memory");

bool IsTableFile(const QVString& path) {
  if (path.GetLength() == 0 || !FilePathExists(path) || IsFolderPath(path)) return false;
  QVString extension;
  GetFileExtension(extension, path);
  return QVString::IsEqual(extension, "table");
}

}  // namespace

QVColorTranslationTable::QVColorTranslationTable(int32_t kind, int32_t depth) : m_kind(kind), m_depth(depth) {
  // The entry count is a 32-bit product, as in the stored form's definition.
  const uint32_t entries = static_cast<uint32_t>(depth) * static_cast<uint32_t>(depth) *
                           static_cast<uint32_t>(depth) * (uint32_t{1} << 24);
  m_size = static_cast<int64_t>(entries) * depth * 4;
}

QVColorTranslationTable::~QVColorTranslationTable() {
  m_memoryCore.reset();
  m_fileCore.reset();
  if (IsTableFile(m_filePath)) {
    DeleteFilePath(m_filePath);
    m_filePath.Empty();
  }
}

int32_t QVColorTranslationTable::Open(int32_t inMemory) {
  if (m_memoryCore || m_fileCore) return 1;
  if (m_size < 0 || m_size > std::numeric_limits<int32_t>::max()) return 0;
  if (inMemory != 0) {
    auto core = std::make_shared<QVColorTranslationTableMemoryCore>();
    if (core->Open(static_cast<int32_t>(m_size)) == 0) return 0;
    m_memoryCore = core;
    m_entries = core->GetEntries();
    return 1;
  }
  m_fileCore = std::make_shared<QVColorTranslationTableFileCore>();
  const int32_t opened = m_fileCore->Open(m_size, m_filePath);
  m_entries = m_fileCore->GetEntries();
  return opened;
}

void QVColorTranslationTable::Write(uint32_t word, uint8_t r, uint8_t g, uint8_t b) {
  if (!m_entries) return;
  uint8_t* at = m_entries + ((size_t{r} << 16) | (size_t{g} << 8) | b) * 4;
  // An equal word is not written again: the write would dirty a file page for nothing.
  uint32_t old = 0;
  std::memcpy(&old, at, 4);
  if (old != word) std::memcpy(at, &word, 4);
}

int32_t QVColorTranslationTable::LookupCMYK(uint8_t* c, uint8_t* m, uint8_t* y, uint8_t* k, uint8_t r,
                                            uint8_t g, uint8_t b) const {
  if (m_kind != kRGBToCMYK || m_depth != 1 || !m_entries) return 0;
  const uint32_t word = Read(r, g, b);
  if (word == 0) return 0;
  *c = static_cast<uint8_t>(word >> 24);
  *m = static_cast<uint8_t>(word >> 16);
  *y = static_cast<uint8_t>(word >> 8);
  *k = static_cast<uint8_t>(word);
  return 1;
}

int32_t QVColorTranslationTable::StoreRGB(uint8_t resultR, uint8_t resultG, uint8_t resultB, uint8_t r,
                                          uint8_t g, uint8_t b) {
  if (m_kind != kRGBToRGB || m_depth != 1) return 0;
  Write((uint32_t{1} << 24) | (uint32_t{resultR} << 16) | (uint32_t{resultG} << 8) | resultB, r, g, b);
  return 1;
}

int32_t QVColorTranslationTable::StoreCMYK(uint8_t c, uint8_t m, uint8_t y, uint8_t k, uint8_t r, uint8_t g,
                                           uint8_t b) {
  if (m_kind != kRGBToCMYK || m_depth != 1) return 0;
  Write((uint32_t{c} << 24) | (uint32_t{m} << 16) | (uint32_t{y} << 8) | k, r, g, b);
  return 1;
}

}  // namespace Quivane
