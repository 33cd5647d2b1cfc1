#include "gui/controls/ControlFont.h"

#include "foundation/QVException.h"
#include "raster/draw/QVFont.h"
#include "raster/draw/QVFontManager.h"

namespace Quivane {

const QVNamedIdentifier& kControlFont = FontKeyDefaultGui;

std::shared_ptr<QVFont> FindControlFont() {
  try {
    return QVFont::GetSystemFont(static_cast<uint32_t>(kControlFont.GetID()));
  } catch (const QVException&) {
    return nullptr;
  }
}

}  // namespace Quivane
