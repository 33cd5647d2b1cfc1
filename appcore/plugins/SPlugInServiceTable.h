#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Quivane {

// A C function's address as a table entry.
template <class Function>
void* PlugInEntry(Function* function) {
  return reinterpret_cast<void*>(function);
}

// A service table handed to plug-ins: its size in bytes, then function pointers, packed
// as the plug-ins expect (a 4-byte size puts every pointer at an odd multiple of 4).
#pragma pack(push, 1)
template <size_t Bytes>
struct SPlugInServiceTable {
  static constexpr size_t kEntryCount = (Bytes - 4) / 8;
  uint32_t size = Bytes;
  void* entries[kEntryCount] = {};

  // Sets the entry at a byte offset into the table, as the plug-in protocols name them.
  // The entries are not aligned, so they are copied rather than referred to.
  void SetAtOffset(size_t offset, void* entry) {
    std::memcpy(&entries[(offset - 4) / 8], &entry, sizeof(entry));
  }
};
#pragma pack(pop)

using SOffscreenServiceTable = SPlugInServiceTable<164>;
using SLayerServiceTable = SPlugInServiceTable<340>;
using SCanvasServiceTable = SPlugInServiceTable<84>;
using SImportStreamServiceTable = SPlugInServiceTable<108>;
using SExportStreamServiceTable = SPlugInServiceTable<124>;
using SFileFilterServiceTable = SPlugInServiceTable<172>;
using SProjectServiceTable = SPlugInServiceTable<52>;
using SAdjustmentLayerServiceTable = SPlugInServiceTable<68>;

static_assert(sizeof(SOffscreenServiceTable) == 164);
static_assert(sizeof(SLayerServiceTable) == 340);
static_assert(sizeof(SCanvasServiceTable) == 84);
static_assert(sizeof(SImportStreamServiceTable) == 108);
static_assert(sizeof(SExportStreamServiceTable) == 124);
static_assert(sizeof(SFileFilterServiceTable) == 172);
static_assert(sizeof(SProjectServiceTable) == 52);
static_assert(sizeof(SAdjustmentLayerServiceTable) == 68);
static_assert(alignof(SAdjustmentLayerServiceTable) == 1);

}  // namespace Quivane
