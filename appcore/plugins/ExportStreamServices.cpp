#include "appcore/plugins/ExportStreamServices.h"

#include "appcore/plugins/AdjustmentLayerServices.h"
#include "appcore/plugins/PlugInHandleSet.h"
#include "appcore/plugins/QVWrapExportStream.h"
#include "foundation/QVFilePath.h"

namespace Quivane {
namespace {

PlugInHandleSet& Streams() {
  static PlugInHandleSet set;
  return set;
}

QVWrapExportStream* StreamOf(void* handle) {
  return Streams().Contains(handle) ? static_cast<QVWrapExportStream*>(handle) : nullptr;
}

// Runs `operation` on the handle's writer; `fallback` for an unknown or failed handle.
template <class Result, class Operation>
Result WithStream(void* handle, Result fallback, Operation operation) noexcept {
  QVWrapExportStream* stream = StreamOf(handle);
  return stream != nullptr ? stream->Run(fallback, operation) : fallback;
}

template <class Operation>
void WithStream(void* handle, Operation operation) noexcept {
  WithStream(handle, 0, [&](QVExportStream& writer) {
    operation(writer);
    return 0;
  });
}

extern "C" {

// Null when the path is missing or the file cannot be opened.
void* CreateExportStream(const char16_t* path, int32_t length) noexcept {
  if (path == nullptr || length <= 0) return nullptr;
  try {
    QVString programPath;
    SlashToBackslash(programPath, QVString(path, length));
    auto* stream = new QVWrapExportStream(programPath);
    Streams().Add(stream);
    return stream;
  } catch (...) {
    return nullptr;
  }
}

// Deletes any wrapper handed to a plug-in. A stream first writes out what is still
// buffered, so that a failure there is reported like any other.
void ReleasePlugInWrapper(void* handle) noexcept {
  QVWrapExportStream* stream = StreamOf(handle);
  if (stream == nullptr || !Streams().Remove(handle)) {
    ReleasePlugInLayerHandle(handle);
    return;
  }
  stream->Run(0, [](QVExportStream& writer) {
    writer.Flush();
    return 0;
  });
  delete stream;
}

int64_t ExportStreamGetLength(void* handle) noexcept {
  return WithStream(handle, int64_t{-1}, [](QVExportStream& writer) { return writer.GetLength(); });
}

int32_t ExportStreamSetLength(void* handle, uint64_t length) noexcept {
  return WithStream(handle, int32_t{0}, [&](QVExportStream& writer) {
    writer.SetLength(length);
    return int32_t{1};
  });
}

void ExportStreamWriteUInt8(void* handle, uint32_t value) noexcept {
  WithStream(handle, [&](QVExportStream& w) { w.WriteUInt8(static_cast<uint8_t>(value)); });
}

void ExportStreamWriteUInt16(void* handle, uint32_t value) noexcept {
  WithStream(handle, [&](QVExportStream& w) { w.WriteUInt16(static_cast<uint16_t>(value)); });
}

void ExportStreamWriteUInt32(void* handle, uint32_t value) noexcept {
  WithStream(handle, [&](QVExportStream& w) { w.WriteUInt32(value); });
}

void ExportStreamWriteUInt64(void* handle, uint64_t value) noexcept {
  WithStream(handle, [&](QVExportStream& w) { w.WriteUInt64(value); });
}

void ExportStreamWriteUInt16LE(void* handle, uint32_t value) noexcept {
  WithStream(handle, [&](QVExportStream& w) { w.WriteUInt16LE(static_cast<uint16_t>(value)); });
}

void ExportStreamWriteUInt32LE(void* handle, uint32_t value) noexcept {
  WithStream(handle, [&](QVExportStream& w) { w.WriteUInt32LE(value); });
}

void ExportStreamWriteUInt64LE(void* handle, uint64_t value) noexcept {
  WithStream(handle, [&](QVExportStream& w) { w.WriteUInt64LE(value); });
}

// A negative count, or bytes missing for a positive one, does nothing.
void ExportStreamWriteBytes(void* handle, const void* bytes, int32_t count) noexcept {
  if (count < 0 || (bytes == nullptr && count > 0)) return;
  WithStream(handle, [&](QVExportStream& w) { w.WriteBytes(bytes, count); });
}

int64_t ExportStreamGetPosition(void* handle) noexcept {
  return WithStream(handle, int64_t{-1}, [](QVExportStream& writer) { return writer.GetPosition(); });
}

// A negative position fails the handle like any refused operation.
void ExportStreamSetPosition(void* handle, int64_t position) noexcept {
  WithStream(handle, [&](QVExportStream& w) { w.SetPosition(position); });
}

void ExportStreamFlush(void* handle) noexcept {
  WithStream(handle, [](QVExportStream& w) { w.Flush(); });
}

}  // extern "C"

}  // namespace

SExportStreamServiceTable MakeExportStreamServiceTable() {
  SExportStreamServiceTable table;
  table.SetAtOffset(4, PlugInEntry(&CreateExportStream));
  table.SetAtOffset(12, PlugInEntry(&ReleasePlugInWrapper));
  table.SetAtOffset(20, PlugInEntry(&ExportStreamGetLength));
  table.SetAtOffset(28, PlugInEntry(&ExportStreamSetLength));
  table.SetAtOffset(36, PlugInEntry(&ExportStreamWriteUInt8));
  table.SetAtOffset(44, PlugInEntry(&ExportStreamWriteUInt16));
  table.SetAtOffset(52, PlugInEntry(&ExportStreamWriteUInt32));
  table.SetAtOffset(60, PlugInEntry(&ExportStreamWriteUInt64));
  table.SetAtOffset(68, PlugInEntry(&ExportStreamWriteUInt16LE));
  table.SetAtOffset(76, PlugInEntry(&ExportStreamWriteUInt32LE));
  table.SetAtOffset(84, PlugInEntry(&ExportStreamWriteUInt64LE));
  table.SetAtOffset(92, PlugInEntry(&ExportStreamWriteBytes));
  table.SetAtOffset(100, PlugInEntry(&ExportStreamGetPosition));
  table.SetAtOffset(108, PlugInEntry(&ExportStreamSetPosition));
  table.SetAtOffset(116, PlugInEntry(&ExportStreamFlush));
  return table;
}

}  // namespace Quivane
