#pragma once

#include <cstdint>
#include <memory>

namespace Quivane {

class QVEvent;
class QVResourceLookup;
class QVResourceRecord;
class QVVault;

// The part of a view that the event system and the view factory rely on: a view takes an
// event (command events through its own dispatchers, others through its event sender)
// and reports whether it was handled; it reads its own fields from a layout record; and
// it keeps a value store that lives as long as it does. The toolkit's views implement it.
class QVView {
 public:
  virtual ~QVView() = default;

  virtual uint32_t DispatchEvent(QVEvent& event) = 0;
  // Texts, pieces and command references in the record are fetched from `resources`.
  virtual void LoadFromResource(QVResourceRecord& record,
                                const std::shared_ptr<QVResourceLookup>& resources) = 0;
  virtual QVVault& GetValueStore() = 0;
};

}  // namespace Quivane
