#pragma once

#include <cstdint>

#include "imagefile/QVImageFileParameter.h"

namespace Quivane {

// The PNG codec's parameter: which row filter the writer uses.
class QVPngParameter : public QVImageFileParameter {
 public:
  static constexpr int32_t kFilterNone = 0;
  static constexpr int32_t kFilterSub = 1;
  static constexpr int32_t kFilterUp = 2;
  static constexpr int32_t kFilterAverage = 3;
  static constexpr int32_t kFilterPaeth = 4;

  int32_t GetFilter() const { return m_filter; }
  void SetFilter(int32_t filter) { m_filter = filter; }
  // The library's filter flag of the choice; an unknown choice filters nothing.
  int32_t GetFilterFlag() const;

 private:
  int32_t m_filter = kFilterSub;
};

}  // namespace Quivane
