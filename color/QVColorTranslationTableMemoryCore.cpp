#include "color/QVColorTranslationTableMemoryCore.h"

#include <cstring>
#include <new>

#include "foundation/QVException.h"

namespace Quivane {

int32_t QVColorTranslationTableMemoryCore::Open(int32_t size) {
  if (!m_data) m_data = std::make_shared<QVData>();
  try {
    uint8_t* bytes = m_data->SetSize(size);
    std::memset(bytes, 0, static_cast<size_t>(size));
    m_entries = bytes;
  } catch (const QVException&) {
    m_data.reset();
    return 0;
  } catch (const std::bad_alloc&) {
    m_data.reset();
    return 0;
  }
  return 1;
}

}  // namespace Quivane
