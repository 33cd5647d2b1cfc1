#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/QVData.h"

namespace Quivane {

// Clipboard formats as X selection targets. Text travels as UTF-8 (format 13 as
// UTF8_STRING, format 1 as text/plain;charset=utf-8), file lists as a text/uri-list of
// percent-encoded file URIs, images as image/png, and a private format under an
// application/x- name holding the same private transfer record as the format's block.
class TransferTargets {
 public:
  static constexpr const char* kPrivatePrefix = "application/x-D730D818-82B7-45db-94D6-CFA79144FF5C-";

  // The target name of a format; empty for a format without one.
  static std::string GetTargetName(uint16_t format);
  // The format a target name stands for; 0 for a name of no format of ours.
  static uint16_t GetFormatOfTarget(const std::string& name);

  // The bytes of a selection target from a format's block, and back. False when the block
  // or the bytes do not hold the format (the output is then left as it was).
  static bool ToTargetBytes(uint16_t format, const QVData& block, QVData& bytes);
  static bool FromTargetBytes(uint16_t format, const QVData& bytes, QVData& block);

  // A file URI of an absolute path, every byte outside the unreserved set and "/" encoded;
  // and the path of a local file URI (empty for anything else).
  static std::string PathToUri(const std::string& path);
  static std::string UriToPath(const std::string& uri);
};

}  // namespace Quivane
