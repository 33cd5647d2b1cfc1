#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/QVData.h"
#include "foundation/QVString.h"

namespace Quivane {

// Media of a platform payload: none (a wrapper around a block someone else holds), a memory
// block, or an image (a PNG block here, as images leave the program as PNG).
constexpr int32_t kMediumNone = 0;
constexpr int32_t kMediumMemory = 1;
constexpr int32_t kMediumImage = 16;

// The platform form of one transfer payload: a kind, its clipboard format and the block of
// bytes in that format's layout. Shared by the clipboard, the data object and the drop
// target. Blocks are shared, never copied, between an item and whoever it is handed to.
struct SNativeFormData {
  int32_t kind = 0;
  uint32_t format = 0;
  std::shared_ptr<const QVData> handle;
  int32_t medium = kMediumNone;
  int32_t owned = 0;
};

using NativeFormDataPtr = std::unique_ptr<SNativeFormData>;

NativeFormDataPtr NewNativeFormData(int32_t kind, uint32_t format, std::shared_ptr<const QVData> handle,
                                    int32_t medium, int32_t owned);
// An unowned item around a block of the clipboard or of another program's offer; null when
// kind, the 16-bit format or the block is missing.
NativeFormDataPtr WrapNativeFormData(int32_t kind, uint32_t format, std::shared_ptr<const QVData> handle);
uint32_t GetNativeClipboardFormat(const SNativeFormData* item);
int32_t GetNativeMedium(const SNativeFormData* item);
// Hands the block over; the item holds none afterwards.
std::shared_ptr<const QVData> DetachNativeHandle(SNativeFormData* item);

// Converters. Text in format 13 is UTF-16 with a zero unit, in format 1 the system code page
// (UTF-8) with a zero byte; any other format gives a string item without a block.
NativeFormDataPtr MakeTextFormData(const QVString& text, uint32_t format);
NativeFormDataPtr MakeUnicodeTextFormData(const QVString& text);
// A file-drop block: a 20-byte header, then every path as UTF-16 with a zero unit, then one
// more zero unit. Null paths are skipped.
NativeFormDataPtr MakeFileListFormData(const std::vector<std::shared_ptr<QVString>>& paths);
// The private transfer record (tag and length, big-endian) around the bytes; QVException 2
// for a kind that is not a registered private kind.
NativeFormDataPtr MakePrivateFormData(int32_t kind, const QVData& data);

// Readers empty their output for an item of another kind or format. Text or a name without
// its terminator inside the block, or too long, raises QVException 1; so does a file list
// whose names would start outside its block.
void ReadTextFormData(const SNativeFormData* item, QVString& text);
void ReadFileListFormData(const SNativeFormData* item, std::vector<std::shared_ptr<QVString>>& paths);
void ReadPrivateFormData(const SNativeFormData* item, QVData& data);
// The paths of another program's file-drop block; a block that does not read as a file list
// leaves paths as they were.
void ReadFileDropPaths(std::shared_ptr<const QVData> block, std::vector<QVString>& paths);

}  // namespace Quivane
