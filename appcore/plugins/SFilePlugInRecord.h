#pragma once

#include <cstddef>
#include <cstdint>

namespace Quivane {

// The one record a file plug-in is called with. It crosses a C boundary into libraries
// built apart from the program, so its layout is fixed byte for byte: packed, in the
// machine's (little-endian) order, 268 bytes. The host zero-fills it before every call.
// Paths in it are zero-terminated UTF-16 in the system's form ("/home/x").
#pragma pack(push, 1)
struct SFilePlugInRecord {
  uint32_t size;
  const void* offscreenServices;
  const void* layerServices;
  const void* canvasServices;
  const void* importStreamServices;
  const void* exportStreamServices;
  const void* filterServices;
  uint8_t uuid[16];
  uint32_t flags;
  int32_t formatCount;
  // The format index, or the selector's own 32-bit argument.
  int32_t formatIndex;
  void* formatList;
  void* lock;
  uint32_t reserved;
  void* formatBlock;
  int32_t formatEntrySize;
  const char16_t* optionName;
  int32_t* optionValue;
  const char16_t* plugInPath;
  void* canvas;
  const char16_t* filePath;
  int32_t imageWidth;
  int32_t imageHeight;
  double imageResolution;
  uint8_t imageExtra[20];
  const void* materialServices;
  void* dataDestination;
  void* secondaryDestination;
  // Buffers the plug-in allocates with new char16_t[] and the host frees with delete[]:
  // both sides use the one shared C++ run time of the process.
  char16_t* textResult;
  int32_t textResultLength;
  char16_t* folderToDelete;
  int32_t folderToDeleteLength;
  void* progress;
  void* project;
  const void* projectServices;
  const char16_t* temporaryFolder;
};
#pragma pack(pop)

static_assert(sizeof(SFilePlugInRecord) == 268);
static_assert(offsetof(SFilePlugInRecord, offscreenServices) == 4);
static_assert(offsetof(SFilePlugInRecord, layerServices) == 12);
static_assert(offsetof(SFilePlugInRecord, canvasServices) == 20);
static_assert(offsetof(SFilePlugInRecord, importStreamServices) == 28);
static_assert(offsetof(SFilePlugInRecord, exportStreamServices) == 36);
static_assert(offsetof(SFilePlugInRecord, filterServices) == 44);
static_assert(offsetof(SFilePlugInRecord, uuid) == 52);
static_assert(offsetof(SFilePlugInRecord, flags) == 68);
static_assert(offsetof(SFilePlugInRecord, formatCount) == 72);
static_assert(offsetof(SFilePlugInRecord, formatIndex) == 76);
static_assert(offsetof(SFilePlugInRecord, formatList) == 80);
static_assert(offsetof(SFilePlugInRecord, lock) == 88);
static_assert(offsetof(SFilePlugInRecord, reserved) == 96);
static_assert(offsetof(SFilePlugInRecord, formatBlock) == 100);
static_assert(offsetof(SFilePlugInRecord, formatEntrySize) == 108);
static_assert(offsetof(SFilePlugInRecord, optionName) == 112);
static_assert(offsetof(SFilePlugInRecord, optionValue) == 120);
static_assert(offsetof(SFilePlugInRecord, plugInPath) == 128);
static_assert(offsetof(SFilePlugInRecord, canvas) == 136);
static_assert(offsetof(SFilePlugInRecord, filePath) == 144);
static_assert(offsetof(SFilePlugInRecord, imageWidth) == 152);
static_assert(offsetof(SFilePlugInRecord, imageHeight) == 156);
static_assert(offsetof(SFilePlugInRecord, imageResolution) == 160);
static_assert(offsetof(SFilePlugInRecord, materialServices) == 188);
static_assert(offsetof(SFilePlugInRecord, dataDestination) == 196);
static_assert(offsetof(SFilePlugInRecord, secondaryDestination) == 204);
static_assert(offsetof(SFilePlugInRecord, textResult) == 212);
static_assert(offsetof(SFilePlugInRecord, textResultLength) == 220);
static_assert(offsetof(SFilePlugInRecord, folderToDelete) == 224);
static_assert(offsetof(SFilePlugInRecord, folderToDeleteLength) == 232);
static_assert(offsetof(SFilePlugInRecord, progress) == 236);
static_assert(offsetof(SFilePlugInRecord, project) == 244);
static_assert(offsetof(SFilePlugInRecord, projectServices) == 252);
static_assert(offsetof(SFilePlugInRecord, temporaryFolder) == 260);

// Selectors and results of the entry point "FQVFilePlugInEntryPoint".
enum : uint32_t {
  kFilePlugInInitialize = 0,
  kFilePlugInTerminate = 1,
  kFilePlugInSetFormatDefaults = 2,
  kFilePlugInSetFormatOption = 3,
  kFilePlugInReadImageInfo = 4,
  kFilePlugInBeginImport = 5,
  kFilePlugInImport = 6,
  kFilePlugInEndImport = 7,
  kFilePlugInSecondaryImport = 11,
};
enum : int32_t { kFilePlugInSuccess = 0, kFilePlugInNotServed = 100, kFilePlugInHostFailure = 2 };

// Capability flags at offset 68.
enum : uint32_t {
  kFilePlugInReadsDocuments = 0x3,
  kFilePlugInReadsProjects = 0x4,
  kFilePlugInReadsToolSets = 0x10,
  kFilePlugInReadsMaterials = 0x20,
  kFilePlugInCanImport = 0x100,
  kFilePlugInCanExport = 0x200,
};

extern "C" {
using FilePlugInEntryPoint = int32_t (*)(uint32_t selector, SFilePlugInRecord* record);
}

}  // namespace Quivane
