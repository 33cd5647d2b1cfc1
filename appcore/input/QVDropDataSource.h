#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/QVData.h"
#include "foundation/QVString.h"

namespace Quivane {

class QVFreeFormData;

// What a drop target may read of dragged data, by transfer kind (the numeric id of a kind
// identifier). The platform layer implements it twice: over the native drag data of
// another program, and over the program's own data object while the program itself drags.
class QVDropDataSource {
 public:
  virtual ~QVDropDataSource() = default;

  virtual bool HasFormat(int32_t formatId) const = 0;
  // Replaces out with the kinds offered.
  virtual void GetFormats(std::vector<int32_t>& out) const = 0;
  // Replaces out with the bytes of the kind; empties it when the kind is not offered.
  virtual void GetData(int32_t formatId, QVData& out) const = 0;
  // Replaces out with the dropped file paths.
  virtual void GetFileList(std::vector<QVString>& out) const = 0;
  // The program's own transfer item of the kind; empty for data from elsewhere.
  virtual std::shared_ptr<QVFreeFormData> GetPayload(int32_t formatId) const = 0;
};

// The data object of the drag the program itself runs, published by the drag routine for
// the length of the drag; null otherwise.
void SetProgramDragData(const QVDropDataSource* data);
const QVDropDataSource* GetProgramDragData();

}  // namespace Quivane
