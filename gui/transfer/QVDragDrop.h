#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "appcore/SPoint.h"
#include "raster/QVVOffscreen.h"

namespace Quivane {

class QVEvent;
class QVFreeFormData;
class QVString;
class QVDropTargetEventParameter;
class QVView;

using QVDragItemList = std::vector<std::shared_ptr<QVFreeFormData>>;
// Hears the drag-source events; answers by writing the record back and returning non-zero.
using QVDragSourceHandler = std::function<uint32_t(QVEvent&)>;

// Registers the marker format at start-up, so that drags can be told apart by process.
void RegisterDragMarkerFormat();

int32_t IsDragInProgress();
// 1 when the dragged data carries this process's marker, 0 for any other drag.
int32_t IsDragFromThisProcess(const QVDropTargetEventParameter& parameter);

// Runs the system drag with the items plus the marker. When a drop target reads a format
// that no item gives bytes for, the handler gets the form-data request event (its
// parameter names the format) and may answer with an item that has the bytes. allowedEffects are the system
// bits (1 copy, 2 move, 4 link); the answer is 1 copy, 2 move, 3 link or 0. The application is in a modal
// phase meanwhile, and a drag started during a drag gives 0 at once.
int32_t StartDragDrop(const QVDragItemList& items, int32_t allowedEffects,
                      const QVDragSourceHandler& handler);
int32_t StartDragDropItem(const std::shared_ptr<QVFreeFormData>& item, int32_t allowedEffects,
                          const QVDragSourceHandler& handler);
int32_t StartDragDropDefault(const std::shared_ptr<QVFreeFormData>& item, int32_t allowedEffects);
// Drags a text.
int32_t StartDragDropShared(const std::shared_ptr<QVString>& text, int32_t allowedEffects);

// The source handler of StartDragDropDefault: Escape, or left and right together, cancel;
// any other button held goes on; all released drops. Keeps the system's drag cursors.
uint32_t DefaultDragSourceHandler(QVEvent& event);

// Whether a press has moved far enough to become a drag: 15 pixels or more.
int32_t IsDragDistanceExceeded(const SPoint& a, const SPoint& b);

// The drag image of a view: a four-channel image of the view's size, cleared with the
// background colour of the interface, into which the view draws itself as into an active
// window. Empty once the view is gone; QVException 1 without the interface colour table.
QVVOffscreen::Pointer RenderViewToOffscreen(const std::weak_ptr<QVView>& view);

}  // namespace Quivane
