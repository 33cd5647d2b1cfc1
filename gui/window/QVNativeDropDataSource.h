#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "appcore/input/QVDropDataSource.h"

namespace Quivane {

namespace Legacy {
class QVDropData;
}

// The data of a drag another program (or the system's drag of this one) offers a window, as
// drop targets read it: the native offer's kinds, bytes and file paths. It has no program
// payloads; those come from the program's own data object.
class QVNativeDropDataSource : public QVDropDataSource {
 public:
  // The offer is not owned and must outlive this reader; null reads nothing.
  explicit QVNativeDropDataSource(Legacy::QVDropData* data) : m_data(data) {}

  bool HasFormat(int32_t formatId) const override;
  void GetFormats(std::vector<int32_t>& out) const override;
  void GetData(int32_t formatId, QVData& out) const override;
  void GetFileList(std::vector<QVString>& out) const override;
  std::shared_ptr<QVFreeFormData> GetPayload(int32_t formatId) const override;

 private:
  Legacy::QVDropData* m_data;
};

}  // namespace Quivane
