#pragma once

#include <cstdint>
#include <initializer_list>

#include "foundation/QVNamedIdentifier.h"

namespace Quivane {

// Whether id is the number of one of the identifiers, asked in the given order. The walk
// stops at the first match, so identifiers after it may stay unnumbered for now.
inline bool IsOneOfEvents(int32_t id, std::initializer_list<const QVNamedIdentifier*> events) {
  for (const QVNamedIdentifier* event : events) {
    if (event->GetID() == id) return true;
  }
  return false;
}

// The numeric key of a parameter class's record in the event store.
inline uint32_t RecordKey(const QVNamedIdentifier& key) { return static_cast<uint32_t>(key.GetID()); }

}  // namespace Quivane
