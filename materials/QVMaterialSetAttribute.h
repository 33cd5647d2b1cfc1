#pragma once

#include <cstdint>

#include "foundation/QVString.h"

namespace Quivane {

// The attributes that select a material set, as far as the material query reads them; it
// turns each set one into a condition. -1 means "no condition" for the catalogue values, 0 "none" for the
// ids.
class QVMaterialSetAttribute {
 public:
  QVString& GetName(QVString& out) const {
    out = m_name;
    return out;
  }
  int32_t GetInCatalogCondition() const { return m_inCatalog; }
  int32_t GetMaterialContentId() const { return m_materialContentId; }
  int32_t GetCatalogSelector() const { return m_catalogSelector; }

 private:
  QVString m_name;
  int32_t m_inCatalog = -1;
  int32_t m_materialContentId = 0;
  int32_t m_catalogSelector = -1;  // negative: the separate conditions; 0 to 4: a fixed combination
};

}  // namespace Quivane
