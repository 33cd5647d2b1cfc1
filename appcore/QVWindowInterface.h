#pragma once

#include <memory>

namespace Quivane {

class QVResourceLookup;
class QVResourceRecord;
class QVVault;

// The part of a window that the window factory and window attachments rely on: it reads
// its own fields from a layout record and keeps a value store that lives as long as it
// does. The toolkit's top-level window, QVWindow, implements it; code that needs the whole
// window casts to that class. Windows are made from four creation values (level, style
// flags, kind and behaviour flags).
class QVWindowInterface {
 public:
  virtual ~QVWindowInterface() = default;

  virtual void LoadFromResource(QVResourceRecord& record,
                                const std::shared_ptr<QVResourceLookup>& resources) = 0;
  virtual QVVault& GetValueStore() = 0;
};

}  // namespace Quivane
