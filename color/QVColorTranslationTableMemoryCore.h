#pragma once

#include <cstdint>
#include <memory>

#include "foundation/QVData.h"

namespace Quivane {

// The entries of a colour translation table held in one byte buffer.
class QVColorTranslationTableMemoryCore {
 public:
  virtual ~QVColorTranslationTableMemoryCore() = default;

  // Sizes the buffer to `size` zero bytes; 0 (and no buffer) when it cannot be had.
  int32_t Open(int32_t size);
  // The entry bytes; null without a buffer.
  uint8_t* GetEntries() const { return m_entries; }

 private:
  std::shared_ptr<QVData> m_data;
  uint8_t* m_entries = nullptr;  // the buffer's bytes, kept so a lookup is one read
};

}  // namespace Quivane
