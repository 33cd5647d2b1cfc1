#pragma once

#include "foundation/QVString.h"

namespace Quivane {

// One folder tag of a material as the material browser lists it.
class QVFolderTagCloudItem {
 public:
  QVFolderTagCloudItem() = default;
  explicit QVFolderTagCloudItem(const QVString& title) : m_title(title) {}
  QVFolderTagCloudItem(const QVFolderTagCloudItem&) = default;
  QVFolderTagCloudItem& operator=(const QVFolderTagCloudItem&) = default;
  virtual ~QVFolderTagCloudItem() = default;

  const QVString& GetTitle() const { return m_title; }
  void SetTitle(const QVString& title) { m_title = title; }

 private:
  QVString m_title;
};

}  // namespace Quivane
