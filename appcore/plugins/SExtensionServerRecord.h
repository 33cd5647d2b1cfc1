#pragma once

#include <cstddef>
#include <cstdint>

namespace Quivane {

// The record every call into an extension module carries, shared byte for byte with the
// modules: 256 record slots (the phase's own callback table sits in the slot its selector
// names), 256 service suite slots, then the phase's host record. 4104 bytes, packed.
#pragma pack(push, 1)
struct SExtensionServerRecord {
  void* records[256];
  void* services[256];
  void* host;
};
#pragma pack(pop)

static_assert(sizeof(SExtensionServerRecord) == 4104);
static_assert(offsetof(SExtensionServerRecord, services) == 2048);
static_assert(offsetof(SExtensionServerRecord, host) == 4096);

// Module sorts a module declares when it is loaded.
enum : uint32_t {
  kExtensionModuleImport = 0x4180,
  kExtensionModuleExport = 0x4280,
  kExtensionModuleFilter = 0x4380,
};

}  // namespace Quivane
