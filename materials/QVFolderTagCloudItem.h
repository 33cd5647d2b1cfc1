#pragma once

#include "foundation/QVString.h"

namespace Quivane {

// One folder tag of a material as the material browser lists it.
class QVFolderTagCloudItem {
 public:
  explicit QVFolderTagCloudItem(const QVString& title) : m_title(title) {}
  virtual ~QVFolderTagCloudItem() = default;

  const QVString& GetTitle() const { return m_title; }

 private:
  QVString m_title;
};

}  // namespace Quivane
