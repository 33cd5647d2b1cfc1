#pragma once

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "TestPlugInLog.h"
#include "foundation/QVFilePath.h"
#include "foundation/QVString.h"
#include "foundation/tests/FileTestFolder.h"
#include "platform/posix/QVModule.h"
#include "raster/QVProgress.h"

namespace QuivanePlugInTests {

inline std::string TreePath(const std::string& name) { return std::string(QV_TEST_PLUGIN_TREE) + "/" + name; }

inline Quivane::QVString ProgramPath(const std::string& systemPath) {
  Quivane::QVString path;
  Quivane::FromSystemPath(path, systemPath);
  return path;
}

inline const std::string kDocumentsPlugIn = TreePath("a/nested/documents.zfpi");
inline const std::string kSecondPlugIn = TreePath("a/folder.zfpi/second.ZFPI");
inline const std::string kFailingPlugIn = TreePath("c/failing.zfpi");
inline const std::string kNoEntryPlugIn = TreePath("c/no-entry.zfpi");

// A work folder whose "tmp" is the system's temporary folder for the test's process.
class PlugInTestFolder : public QuivaneFileTests::FileTestFolder {
 public:
  PlugInTestFolder() {
    std::filesystem::create_directory(System("tmp"));
    setenv("TMPDIR", System("tmp").c_str(), 1);
  }
};

// The calls a test plug-in received, read through a second reference to the loaded
// library (the same library instance while the host keeps it loaded).
inline std::vector<STestPlugInCall> PlugInCalls(const std::string& systemPath) {
  Quivane::QVModule module(ProgramPath(systemPath));
  auto calls = reinterpret_cast<TestPlugInCallsFunction>(module.GetFunction("TestPlugInCalls"));
  int32_t count = 0;
  const STestPlugInCall* first = calls(&count);
  return std::vector<STestPlugInCall>(first, first + count);
}

inline std::vector<uint32_t> Selectors(const std::vector<STestPlugInCall>& calls) {
  std::vector<uint32_t> selectors;
  for (const auto& call : calls) selectors.push_back(call.selector);
  return selectors;
}

// A field of the record read at its byte offset, independent of the record's declaration.
template <class T>
T At(const Quivane::SFilePlugInRecord& record, size_t offset) {
  T value;
  std::memcpy(&value, reinterpret_cast<const uint8_t*>(&record) + offset, sizeof(T));
  return value;
}

class FakeProgress : public Quivane::QVProgress {
 public:
  int32_t GetLimit() const override { return limit; }
  void SetLimit(int32_t value) override { limit = value; }
  int32_t GetPosition() const override { return position; }
  void SetPosition(int32_t value) override { position = value; }
  bool IsStopRequested() const override { return stop; }
  int32_t limit = 0;
  int32_t position = 0;
  bool stop = false;
};

}  // namespace QuivanePlugInTests
