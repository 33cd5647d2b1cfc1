#pragma once

#include <cstdint>
#include <memory>

#include "appcore/QVTimeSecond.h"

namespace Quivane {

class QVResource;
class QVWindow;

// The splash window: an image piece of the resources with, optionally, a line of text over
// it (the resource string formatted with the module's fifth information text). The text's
// corner named by the position (1 top-left, 2 top-right, 3 bottom-left, 4 bottom-right) sits
// at (x, y) in base pixels, held inside the window. The window closes on a click, on "ok" or
// "cancel" and, for the timed form, once the duration has passed. Not shown yet; empty
// when there are no resources.
std::shared_ptr<QVWindow> CreateSplashWindow(uint32_t pieceId, uint32_t textId, int32_t position, int32_t x,
                                             int32_t y, const std::shared_ptr<QVResource>& resources);
std::shared_ptr<QVWindow> CreateTimedSplashWindow(uint32_t pieceId, uint32_t textId, int32_t position,
                                                  int32_t x, int32_t y,
                                                  const std::shared_ptr<QVResource>& resources,
                                                  const QVTimeSecond& duration);

}  // namespace Quivane
