#pragma once

#include <memory>

namespace Quivane {

class QVResourceLookup;
class QVResourceRecord;
class QVVault;

// The part of a window that the window factory and window attachments rely on: it reads
// its own fields from a layout record and keeps a value store that lives as long as it
// does. The toolkit's windows implement it; they are made from four creation values
// (window kind, flags and two more the toolkit defines).
class QVWindow {
 public:
  virtual ~QVWindow() = default;

  virtual void LoadFromResource(QVResourceRecord& record,
                                const std::shared_ptr<QVResourceLookup>& resources) = 0;
  virtual QVVault& GetValueStore() = 0;
};

}  // namespace Quivane
