#pragma once

#include <cstdint>

#include "appcore/plugins/SFilePlugInRecord.h"

// What the test plug-ins record of each call they receive, read back by the tests through
// the plug-in's own exported function.
struct STestPlugInCall {
  uint32_t selector;
  Quivane::SFilePlugInRecord record;
  char16_t plugInPath[512];
  char16_t filePath[512];
  char16_t temporaryFolder[512];
  char16_t optionName[64];
  int32_t optionValue;
};

extern "C" {
using TestPlugInCallsFunction = const STestPlugInCall* (*)(int32_t* count);
}
