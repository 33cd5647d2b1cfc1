#pragma once

#include "gui/view/QVView.h"

namespace Quivane {

class QVEvent;

// Runs one pointer or keyboard event through the button input machine of the view, whose
// state lives in the view's value store (QVPushButton::SActionParameter): hover follows the
// pointer, a left press inside captures the mouse and takes the key focus, and a release
// inside completes a click; Space, Return or keypad Enter pressed while the view has the key
// focus completes a click on its own release. Answers whether the event was handled; sets
// `clicked` only when the event completed a click.
bool HandleButtonInput(const QVView::Pointer& view, QVEvent& event, bool& clicked);

}  // namespace Quivane
