#include "gui/transfer/DropSourceEventKinds.h"

#include "appcore/input/EventIdSet.h"

namespace Quivane {

const QVNamedIdentifier DropSourceDragging(nullptr, nullptr, 0);
const QVNamedIdentifier DropSourceQueryContinue(nullptr, nullptr, 0);
const QVNamedIdentifier DropSourceGiveFeedback(nullptr, nullptr, 0);
const QVNamedIdentifier DropSourceEventParameterKey(nullptr, nullptr, 0);

bool IsDropSourceEventType(int32_t kind) {
  return IsOneOfEvents(kind, {&DropSourceDragging, &DropSourceQueryContinue, &DropSourceGiveFeedback});
}

}  // namespace Quivane
