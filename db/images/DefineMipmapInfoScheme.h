#pragma once

#include <memory>

namespace Quivane {

class QVElementScheme;
class QVElementSchemeArray;

// Declares "MipmapInfo" in the document's scheme array: one row per reduced level of a
// layer's offscreen, naming its scale, the "Offscreen" row holding its pixels and the next
// level's row. The "Offscreen" scheme is defined first when the array lacks it. Callers
// define the scheme once per array: every call declares the columns again.
std::shared_ptr<QVElementScheme> DefineMipmapInfoScheme(const std::shared_ptr<QVElementSchemeArray>& schemes);

}  // namespace Quivane
