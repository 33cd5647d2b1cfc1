#pragma once

#include <cstdint>
#include <memory>

#include "appcore/SRect.h"
#include "foundation/QVString.h"

namespace Quivane {

class QVDB;

// What a client holds while it reads or writes placements: the process-wide database.
// Releasing it neither closes nor deletes the database.
struct SPlacementStoreHandle {
  QVDB* database = nullptr;
};
using PlacementStoreHandle = std::shared_ptr<SPlacementStoreHandle>;

// Where named windows were and whether they showed, kept from one run to the next in a
// database file of its own: table "Placement", one row per key, the frame as XPos, YPos,
// Width and Height and the flag as Visible. User-interface thread only.
//
// Start-up names the application folder and the file; the file is opened on first use and
// stays open until shutdown.
void InitPlacementStore(uint32_t folderId, const QVString& fileName);
void ClosePlacementStore();
// QVException 3 before InitPlacementStore or after ClosePlacementStore, 1 when the folder's
// path is empty; the folder registry's and the database's errors pass through.
PlacementStoreHandle OpenPlacementStore();
// 1 and the frame; 0, leaving `out` as it was, for a key without a row or without a frame.
int32_t ReadPlacementRect(const PlacementStoreHandle& store, const QVString& key, SRect& out);
void WritePlacementRect(const PlacementStoreHandle& store, const QVString& key, const SRect& frame);
// 1 and the flag; 0, leaving `out` as it was, for a key without a row or without a flag.
int32_t ReadPlacementVisible(const PlacementStoreHandle& store, const QVString& key, int32_t& out);
void WritePlacementVisible(const PlacementStoreHandle& store, const QVString& key, int32_t visible);

}  // namespace Quivane
