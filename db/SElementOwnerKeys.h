#pragma once

#include <compare>
#include <cstdint>

namespace Quivane {

// Kinds of owning elements. One bit each, so that a set of kinds fits one word: a scheme's
// element type, its owner flags and a key column's owner type all use these bits.
enum EElementKind : uint32_t {
  kElementKindProject = 0x1,
  kElementKindCanvas = 0x2,
  kElementKindLayer = 0x4,
  kElementKindBank = 0x400,
  kElementKindItem = 0x800,
  kElementKindTrack = 0x1000,
};

// The kinds that have a key column in the tables they own, in the order their conditions
// and columns are written.
inline constexpr uint32_t kKeyedElementKinds[] = {kElementKindCanvas, kElementKindLayer, kElementKindBank,
                                                  kElementKindItem, kElementKindTrack};

// Indices of the owners of one element row, one per keyed kind; 0 where the chain has none.
struct SElementOwnerKeys {
  uint32_t canvasId = 0;
  uint32_t layerId = 0;
  uint32_t bankId = 0;
  uint32_t itemId = 0;
  uint32_t trackId = 0;

  // The key of a keyed kind; null for any other value.
  uint32_t* Key(uint32_t kind);
  const uint32_t* Key(uint32_t kind) const;
  // Records `index` as the key of an element of type `elementType`: LayerId before CanvasId,
  // then TrackId before ItemId before BankId.
  void PutIndex(uint32_t elementType, uint32_t index);

  friend auto operator<=>(const SElementOwnerKeys&, const SElementOwnerKeys&) = default;
};

// One row waiting to be deleted at the next save.
struct SElementDeletion {
  SElementOwnerKeys keys;
  uint32_t index = 0;
};

// The key column of a keyed kind ("CanvasId", ...); null for any other value.
const char* GetKeyColumnName(uint32_t kind);

}  // namespace Quivane
