#pragma once

#include <cstdint>
#include <memory>

#include "appcore/SPointD.h"

namespace Quivane {

class QVEvent;
class QVResourceLookup;
class QVResourceRecord;
class QVVault;

// The part of a view that the event system and the view factory rely on: a view takes an
// event (command events through its own dispatchers, others through its event sender)
// and reports whether it was handled; it converts positions between its window's client
// area and its own coordinates; it reads its own fields from a layout record; and it keeps
// a value store that lives as long as it does. The toolkit's views implement it.
class QVView {
 public:
  virtual ~QVView() = default;

  virtual uint32_t DispatchEvent(QVEvent& event) = 0;

  // A view that does not override these lies at its window's origin, as the root view does.
  virtual SPointD ConvertFromWindow(const SPointD& windowPoint) const { return windowPoint; }
  virtual SPointD ConvertToWindow(const SPointD& viewPoint) const { return viewPoint; }
  // Texts, pieces and command references in the record are fetched from `resources`.
  virtual void LoadFromResource(QVResourceRecord& record,
                                const std::shared_ptr<QVResourceLookup>& resources) = 0;
  virtual QVVault& GetValueStore() = 0;
};

}  // namespace Quivane
