#include "db/SElementOwnerKeys.h"

namespace Quivane {

uint32_t* SElementOwnerKeys::Key(uint32_t kind) {
  return const_cast<uint32_t*>(static_cast<const SElementOwnerKeys*>(this)->Key(kind));
}

const uint32_t* SElementOwnerKeys::Key(uint32_t kind) const {
  switch (kind) {
    case kElementKindCanvas:
      return &canvasId;
    case kElementKindLayer:
      return &layerId;
    case kElementKindBank:
      return &bankId;
    case kElementKindItem:
      return &itemId;
    case kElementKindTrack:
      return &trackId;
    default:
      return nullptr;
  }
}

void SElementOwnerKeys::PutIndex(uint32_t elementType, uint32_t index) {
  if (elementType & kElementKindLayer) {
    layerId = index;
  } else if (elementType & kElementKindCanvas) {
    canvasId = index;
  }
  if (elementType & kElementKindTrack) {
    trackId = index;
  } else if (elementType & kElementKindItem) {
    itemId = index;
  } else if (elementType & kElementKindBank) {
    bankId = index;
  }
}

const char* GetKeyColumnName(uint32_t kind) {
  switch (kind) {
    case kElementKindCanvas:
      return "CanvasId";
    case kElementKindLayer:
      return "LayerId";
    case kElementKindBank:
      return "BankId";
    case kElementKindItem:
      return "ItemId";
    case kElementKindTrack:
      return "TrackId";
    default:
      return nullptr;
  }
}

}  // namespace Quivane
