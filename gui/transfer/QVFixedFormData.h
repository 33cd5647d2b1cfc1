#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/QVData.h"
#include "foundation/QVString.h"
#include "gui/transfer/QVFixedFormDataImageInfo.h"
#include "platform/api/SNativeFormData.h"

namespace Quivane {

class QVVOffscreen;

// A transfer payload in its fixed system form: the clipboard format and block that other
// programs read. Owns its platform item.
class QVFixedFormData {
 public:
  explicit QVFixedFormData(const QVString& text);
  explicit QVFixedFormData(const std::vector<std::shared_ptr<QVString>>& paths);
  // No item when the image cannot be shown to other programs (not 8-bit colour).
  QVFixedFormData(const QVVOffscreen& image, const QVFixedFormDataImageInfo& info);
  // The private transfer record of the bytes; QVException 2 for a kind that is not a
  // registered private kind.
  QVFixedFormData(int32_t kind, const QVData& data);
  QVFixedFormData(const QVFixedFormData&) = delete;
  QVFixedFormData& operator=(const QVFixedFormData&) = delete;
  virtual ~QVFixedFormData();

  SNativeFormData* GetItem() const { return m_item.get(); }

 private:
  NativeFormDataPtr m_item;
};

}  // namespace Quivane
