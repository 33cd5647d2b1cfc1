#include "appcore/resources/QVCursor.h"

namespace Quivane {

QVCursor::QVCursor(int32_t standardId) {
  if (!IsStandardCursorID(standardId)) return;
  if (std::shared_ptr<QVCursorService> service = QVCursorService::GetInstalled()) {
    m_native = service->CreateSystem(standardId);
  }
}

QVCursor::QVCursor(const std::shared_ptr<QVVOffscreen>& image, const SRect& area, const SPoint& hotSpot) {
  if (std::shared_ptr<QVCursorService> service = QVCursorService::GetInstalled()) {
    m_native = service->CreateFromOffscreen(image, area, hotSpot);
  }
}

QVCursor::~QVCursor() = default;

bool QVCursor::IsStandardCursorID(int32_t id) {
  switch (id) {
    case kArrow:
    case kTextBeam:
    case kCross:
    case kWait:
    case kForbidden:
    case kSizeNorthSouth:
    case kSizeWestEast:
    case kSizeNorthWestSouthEast:
    case kSizeNorthEastSouthWest:
    case kMove:
      return true;
    default:
      return false;
  }
}

}  // namespace Quivane
