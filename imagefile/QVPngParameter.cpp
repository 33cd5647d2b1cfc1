#include "imagefile/QVPngParameter.h"

namespace Quivane {

int32_t QVPngParameter::GetFilterFlag() const {
  if (m_filter < kFilterNone || m_filter > kFilterPaeth) return 0x08;
  return 0x08 << m_filter;
}

}  // namespace Quivane
