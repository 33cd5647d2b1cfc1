#pragma once

namespace Quivane {

// What travels with an image payload besides its pixels; nothing yet.
struct QVFixedFormDataImageInfo {};

}  // namespace Quivane
