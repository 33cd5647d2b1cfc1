#pragma once

#include <cstdint>
#include <memory>

#include "appcore/SPoint.h"
#include "appcore/SRect.h"

namespace Quivane {

class QVVOffscreen;

// Makes the window system's cursors for QVCursor. The window layer installs its service at
// start-up; without one every cursor holds none, so code that only loads resources runs
// without a window system.
class QVCursorService {
 public:
  // One cursor of the window system; its destructor releases what the system holds.
  class NativeCursor {
   public:
    virtual ~NativeCursor();
  };

  virtual ~QVCursorService();

  // The system cursor of a standard cursor id; null when the system has none.
  virtual std::unique_ptr<NativeCursor> CreateSystem(int32_t standardId) = 0;
  // A cursor showing `area` of the image, with the hot spot in the image's coordinates;
  // null when the system refuses it.
  virtual std::unique_ptr<NativeCursor> CreateFromOffscreen(const std::shared_ptr<QVVOffscreen>& image,
                                                            const SRect& area, const SPoint& hotSpot) = 0;

  // Process-wide; null removes the service. Cursors made before keep their native cursor.
  static void Install(std::shared_ptr<QVCursorService> service);
  static std::shared_ptr<QVCursorService> GetInstalled();
};

}  // namespace Quivane
