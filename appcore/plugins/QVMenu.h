#pragma once

#include <cstdint>
#include <vector>

#include "foundation/QVString.h"

namespace Quivane {

// The items of a menu as the module managers build it: text, command and view flags.
class QVMenu {
 public:
  struct SItem {
    QVString text;
    int32_t commandId = 0;
    uint32_t viewFlags = 0;
  };

  virtual ~QVMenu() = default;

  void AddItem(const QVString& text, int32_t commandId, uint32_t viewFlags) {
    m_items.push_back(SItem{text, commandId, viewFlags});
  }
  const std::vector<SItem>& GetItems() const { return m_items; }

 private:
  std::vector<SItem> m_items;
};

}  // namespace Quivane
