#pragma once

#include <cstdint>
#include <memory>

#include "appcore/QVEventSignal.h"
#include "appcore/SPoint.h"

namespace Quivane {

class QVView;
class QVWindow;

// A modal popup around one number edit box, centred on a screen point and kept on its
// monitor; the handler receives the box's two value events while the popup runs. The
// owner view (may be null) ties the popup to its window.
std::shared_ptr<QVWindow> CreatePopupEditBoxWindow(const SPoint& point, int32_t minimum, int32_t maximum,
                                                   int32_t value, const std::shared_ptr<QVView>& owner,
                                                   const QVEventHandler& handler);
// Shows the window, runs its modal loop and closes it: 1 unless the loop ended with
// "cancel"; 0 for no window.
int32_t RunPopupWindowModal(const std::shared_ptr<QVWindow>& window);
int32_t RunPopupEditBox(const SPoint& point, int32_t minimum, int32_t maximum, int32_t value,
                        const std::shared_ptr<QVView>& owner, const QVEventHandler& handler);

}  // namespace Quivane
