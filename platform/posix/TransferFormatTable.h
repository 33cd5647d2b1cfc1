#pragma once

#include <cstdint>
#include <vector>

#include "foundation/QVNamedIdentifier.h"
#include "foundation/QVString.h"

namespace Quivane {

// The three payload kinds every build knows; all other kinds are private, named formats.
extern QVNamedIdentifier TransferKindString;
extern QVNamedIdentifier TransferKindFilePaths;
extern QVNamedIdentifier TransferKindImage;

// Standard clipboard format numbers of the built-in kinds.
constexpr uint16_t kClipboardText = 1;
constexpr uint16_t kClipboardBitmap = 2;
constexpr uint16_t kClipboardUnicodeText = 13;
constexpr uint16_t kClipboardFileDrop = 15;

// Pairs payload kinds with clipboard formats, built-in pairs first; every look-up takes
// the first matching row. Filled at start-up and by the data format registry (which
// serialises registrations), otherwise only read. Every operation between shutdown and
// the next init raises QVException 1.
class TransferFormatTable {
 public:
  // The prefix that makes private format names unique to this program.
  static constexpr const char* kPrivateNamePrefix = "D730D818-82B7-45db-94D6-CFA79144FF5C:";

  static void InitTransferFormats();
  static void ShutdownTransferFormats();
  // Registers the private format name for `typeName` and appends (kind, format);
  // QVException 1, with no row added, when no format number can be had.
  static void RegisterTransferFormat(int32_t kind, const QVString& typeName);

  static uint16_t GetClipboardFormatOfKind(int32_t kind);
  static int32_t GetKindOfClipboardFormat(uint32_t format);
  static bool IsPrivateTransferKind(int32_t kind);
  static void GetClipboardFormatsOfKind(int32_t kind, std::vector<uint16_t>& formats);
  // The format to read a kind in from what a source offers; 0 when none fits.
  static uint16_t ChooseClipboardFormat(int32_t kind, const std::vector<uint16_t>& offered);
};

}  // namespace Quivane
