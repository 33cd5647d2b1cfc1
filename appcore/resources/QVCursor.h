#pragma once

#include <cstdint>
#include <memory>

#include "appcore/SPoint.h"
#include "appcore/SRect.h"
#include "appcore/resources/QVCursorService.h"

namespace Quivane {

class QVVOffscreen;

// A mouse cursor: a system cursor chosen by a standard id, or one made from a region of an
// image with a hot spot. It owns its native cursor, made by the installed cursor service;
// a cursor that could not be made holds none, and callers treat it as no cursor.
class QVCursor {
 public:
  enum : int32_t {
    kArrow = 1,
    kTextBeam = 2,
    kCross = 9,
    kWait = 10,
    kForbidden = 11,
    kSizeNorthSouth = 16,
    kSizeWestEast = 17,
    kSizeNorthWestSouthEast = 18,
    kSizeNorthEastSouthWest = 19,
    kMove = 20,
  };

  // The system cursor of a standard id; any other id gives no cursor.
  explicit QVCursor(int32_t standardId);
  // The region of the image, with the hot spot in the image's coordinates.
  QVCursor(const std::shared_ptr<QVVOffscreen>& image, const SRect& area, const SPoint& hotSpot);
  virtual ~QVCursor();

  QVCursor(const QVCursor&) = delete;
  QVCursor& operator=(const QVCursor&) = delete;

  static bool IsStandardCursorID(int32_t id);

  // Null when there is no cursor; the window layer's own type behind it.
  const QVCursorService::NativeCursor* GetNativeCursor() const { return m_native.get(); }

 private:
  std::unique_ptr<QVCursorService::NativeCursor> m_native;
};

}  // namespace Quivane
