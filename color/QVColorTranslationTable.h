#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "foundation/QVString.h"

namespace Quivane {

class QVColorTranslationTableFileCore;
class QVColorTranslationTableMemoryCore;

// A cache of colour conversions: one little-endian 32-bit word for each 8-bit RGB input
// colour, word number R x 65536 + G x 256 + B; a zero word is an entry not computed yet.
// Kind 0 (RGB to RGB) stores 0x01 in bits 24-31 above the result's red, green and blue,
// so a black result is found again; kind 1 (RGB to CMYK) stores cyan, magenta, yellow and
// black from the top byte down, and so never finds a result of four zeros.
//
// The entries live in memory or, as the program opens its tables, in a file of the colour
// work folder that the table deletes when destroyed. Not locked: one thread uses a table.
class QVColorTranslationTable {
 public:
  static constexpr int32_t kRGBToRGB = 0;
  static constexpr int32_t kRGBToCMYK = 1;

  // Depth: bytes per channel of the index; only 1 looks up and stores.
  QVColorTranslationTable(int32_t kind, int32_t depth);
  virtual ~QVColorTranslationTable();
  QVColorTranslationTable(const QVColorTranslationTable&) = delete;
  QVColorTranslationTable& operator=(const QVColorTranslationTable&) = delete;

  // 1 when the table already has its entries or gets them now, 0 when they cannot be had
  // (a size beyond 2^31 - 1 bytes, no memory). In file mode the file core's exceptions
  // pass out.
  int32_t Open(int32_t inMemory);
  int32_t OpenDefault() { return Open(0); }

  // 1 on a hit, with the stored result written; 0 on a miss, a wrong kind or depth.
  // Inline: a warm display translation is one lookup a pixel.
  int32_t LookupRGB(uint8_t* r, uint8_t* g, uint8_t* b) const {
    if (m_kind != kRGBToRGB || m_depth != 1 || !m_entries) return 0;
    const uint32_t word = Read(*r, *g, *b);
    if (word == 0) return 0;
    *r = static_cast<uint8_t>(word >> 16);
    *g = static_cast<uint8_t>(word >> 8);
    *b = static_cast<uint8_t>(word);
    return 1;
  }
  int32_t LookupCMYK(uint8_t* c, uint8_t* m, uint8_t* y, uint8_t* k, uint8_t r, uint8_t g, uint8_t b) const;
  // 1 when the kind and depth fit (also when there are no entries to write to), else 0.
  int32_t StoreRGB(uint8_t resultR, uint8_t resultG, uint8_t resultB, uint8_t r, uint8_t g, uint8_t b);
  int32_t StoreCMYK(uint8_t c, uint8_t m, uint8_t y, uint8_t k, uint8_t r, uint8_t g, uint8_t b);

  const QVString& GetFilePath() const { return m_filePath; }
  int64_t GetSize() const { return m_size; }

 private:
  uint32_t Read(uint8_t r, uint8_t g, uint8_t b) const {
    uint32_t word;
    std::memcpy(&word, m_entries + ((size_t{r} << 16) | (size_t{g} << 8) | b) * 4, 4);
    return word;
  }
  void Write(uint32_t word, uint8_t r, uint8_t g, uint8_t b);

  QVString m_filePath;
  int32_t m_kind;
  int32_t m_depth;
  int64_t m_size;
  std::shared_ptr<QVColorTranslationTableFileCore> m_fileCore;
  std::shared_ptr<QVColorTranslationTableMemoryCore> m_memoryCore;
  uint8_t* m_entries = nullptr;  // the open core's entries
};

}  // namespace Quivane
