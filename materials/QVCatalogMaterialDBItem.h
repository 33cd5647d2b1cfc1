#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/QVString.h"

namespace Quivane {

// The catalogue's description of one material: who made it with which tool, what it is,
// how it may be shared and where it stands in the user's catalogue.
struct QVCatalogMaterialDBItem {
  using SharedText = std::shared_ptr<const QVString>;

  // Bits of the flag word.
  enum : uint32_t {
    kFlagReadOnly = 1u << 0,
    kFlagUploadable = 1u << 1,
    kFlagAntisocial = 1u << 4,
    kFlagIdeology = 1u << 5,
    kFlagSexual = 1u << 6,
    kFlagViolence = 1u << 7,
  };
  // Indexes of the state values.
  enum : size_t {
    kUploaded,
    kDownloaded,
    kCreated,
    kInCatalog,
    kDownloadNotYet,
    kUpdated,
    kEditing,
    kStateCount,
  };

  SharedText createTool;
  SharedText materialKind;
  SharedText lead;
  std::shared_ptr<std::vector<SharedText>> usedTools;  // absent when the item lists none
  uint32_t flags = 0;
  int32_t storePoints = 0;
  int32_t gold = 0;
  int32_t alias = 0;
  std::array<int32_t, kStateCount> states{};
};

}  // namespace Quivane
