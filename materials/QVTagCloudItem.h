#pragma once

#include "foundation/QVString.h"

namespace Quivane {

// One tag of a material as the material browser lists it.
class QVTagCloudItem {
 public:
  explicit QVTagCloudItem(const QVString& title) : m_title(title) {}
  virtual ~QVTagCloudItem() = default;

  const QVString& GetTitle() const { return m_title; }

 private:
  QVString m_title;
};

}  // namespace Quivane
