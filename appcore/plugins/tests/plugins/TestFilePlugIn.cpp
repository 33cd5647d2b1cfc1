// A file plug-in for the host's tests, built in three variants (TEST_PLUGIN_VARIANT):
// 1 reads two document formats and a project format and keeps a per-format block,
// 2 claims one of the same extensions without a block, 3 refuses to initialise.
#include <cstring>
#include <string>
#include <vector>

#include "TestPlugInLog.h"
#include "appcore/plugins/SFilePlugInRecord.h"

using Quivane::SFilePlugInRecord;

namespace {

std::vector<STestPlugInCall> g_calls;

void CopyText(char16_t* out, size_t capacity, const char16_t* text) {
  size_t length = 0;
  if (text != nullptr) {
    while (text[length] != 0 && length + 1 < capacity) ++length;
    std::memcpy(out, text, length * sizeof(char16_t));
  }
  out[length] = 0;
}

void Record(uint32_t selector, const SFilePlugInRecord* record) {
  STestPlugInCall call{};
  call.selector = selector;
  std::memcpy(&call.record, record, sizeof(SFilePlugInRecord));
  CopyText(call.plugInPath, 512, record->plugInPath);
  CopyText(call.filePath, 512, record->filePath);
  CopyText(call.temporaryFolder, 512, record->temporaryFolder);
  CopyText(call.optionName, 64, record->optionName);
  call.optionValue = record->optionValue != nullptr ? *record->optionValue : 0;
  g_calls.push_back(call);
}

template <class Function>
Function Service(const SFilePlugInRecord* record, size_t offset) {
  void* entry;
  std::memcpy(&entry, static_cast<const uint8_t*>(record->filterServices) + offset, sizeof(entry));
  return reinterpret_cast<Function>(entry);
}

using SetName = int32_t (*)(void*, int32_t, const char16_t*, int32_t);
using AddExtension = int32_t (*)(void*, int32_t, const char*);
using AddTypeCode = int32_t (*)(void*, int32_t, int32_t);
using SetProject = int32_t (*)(void*, int32_t, int32_t);
using LockService = void (*)(void*);
using ProgressValue = void (*)(void*, int32_t);

[[maybe_unused]] void AddFormat(SFilePlugInRecord* record, int32_t index, const std::u16string& name,
                                const char* extension, int32_t typeCode, int32_t project) {
  Service<SetName>(record, 4)(record->formatList, index, name.data(), static_cast<int32_t>(name.size()));
  Service<AddExtension>(record, 12)(record->formatList, index, extension);
  Service<AddTypeCode>(record, 20)(record->formatList, index, typeCode);
  if (project != 0) Service<SetProject>(record, 164)(record->formatList, index, project);
}

char16_t* NewText(const std::u16string& text) {
  auto* buffer = new char16_t[text.size()];
  std::memcpy(buffer, text.data(), text.size() * sizeof(char16_t));
  return buffer;
}

bool EndsWith(const std::u16string& text, const std::u16string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

int32_t Initialize(SFilePlugInRecord* record) {
  for (int32_t i = 0; i < 16; ++i) record->uuid[i] = static_cast<uint8_t>(TEST_PLUGIN_VARIANT * 16 + i);
#if TEST_PLUGIN_VARIANT == 1
  record->flags = 0x103 | 0x4;
  record->formatCount = 3;
  record->formatEntrySize = 8;
  AddFormat(record, 0, u"A", "lmd", 0x4C4D4420, 0);
  AddFormat(record, 1, u"B", "qpg", 0x51504720, 0);
  AddFormat(record, 2, u"P", "zpj", 0, 1);
  // Beyond the count: the host keeps it but never looks at it.
  AddFormat(record, 5, u"X", "xxx", 0, 0);
  return 0;
#elif TEST_PLUGIN_VARIANT == 2
  record->flags = 0x103;
  record->formatCount = 1;
  AddFormat(record, 0, u"Second", "LMD", 0, 0);
  return 0;
#else
  return 101;
#endif
}

int32_t SetOption(SFilePlugInRecord* record) {
  auto* entry = static_cast<int32_t*>(record->formatBlock) + record->formatIndex * 2;
  std::u16string name = record->optionName;
  if (name == u"MergeAllLayer") {
    entry[1] = *record->optionValue;
    return 0;
  }
  return 100;
}

int32_t Import(SFilePlugInRecord* record) {
  std::u16string path = record->filePath;
  if (record->progress != nullptr) {
    Service<ProgressValue>(record, 132)(record->progress, 10);
    Service<ProgressValue>(record, 140)(record->progress, 5);
  }
  if (EndsWith(path, u"text")) {
    record->textResult = NewText(u"r\u00e9sult");
    record->textResultLength = 6;
  }
  if (EndsWith(path, u"folder")) {
    std::u16string folder = path + u"_dir";
    record->folderToDelete = NewText(folder);
    record->folderToDeleteLength = static_cast<int32_t>(folder.size());
  }
  return EndsWith(path, u"bad") ? 101 : 0;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t FQVFilePlugInEntryPoint(uint32_t selector,
                                                                                  SFilePlugInRecord* record) {
  if (selector > 11) return 100;
  Record(selector, record);
  switch (selector) {
    case 0:
      return Initialize(record);
    case 2:
      static_cast<int32_t*>(record->formatBlock)[record->formatIndex * 2] = 40 + record->formatIndex;
      return 0;
    case 3:
      return SetOption(record);
    case 5:
      Service<LockService>(record, 28)(record->lock);
      return 0;
    case 6:
      return Import(record);
    case 7:
      Service<LockService>(record, 44)(record->lock);
      return 0;
    default:
      return 0;
  }
}

extern "C" __attribute__((visibility("default"))) const STestPlugInCall* TestPlugInCalls(int32_t* count) {
  *count = static_cast<int32_t>(g_calls.size());
  return g_calls.data();
}
