#pragma once

namespace Quivane {

// Points a held, reference-counted plug-in object at another. The new one is retained
// before the old one is released, so handing the same object again never frees it.
template <class Counted>
void ReplacePlugInReference(Counted*& slot, Counted* object) {
  if (object != nullptr) object->AddReference();
  if (slot != nullptr) slot->ReleaseReference();
  slot = object;
}

}  // namespace Quivane
