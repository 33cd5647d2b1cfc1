#include "appcore/plugins/FilePlugInServices.h"

#include <cstring>

#include "appcore/plugins/ExportStreamServices.h"
#include "appcore/plugins/PlugInHandleSet.h"
#include "appcore/plugins/QVFilePlugInManager.h"
#include "appcore/plugins/QVFilterLayerUtility.h"
#include "foundation/QVCriticalSection.h"
#include "raster/QVProgress.h"

namespace Quivane {
namespace {

PlugInHandleSet& FormatLists() {
  static PlugInHandleSet set;
  return set;
}

PlugInHandleSet& ProgressHolders() {
  static PlugInHandleSet set;
  return set;
}

// The format entry at the index, growing the list with empty entries; null for a handle
// the host did not hand out or an index out of bounds.
SPlugInFileFilter* FormatAt(void* list, int32_t index) {
  if (!FormatLists().Contains(list) || index < 0 || index > kMaxPlugInFormatIndex) return nullptr;
  auto* formats = static_cast<SPlugInFileFilterList*>(list);
  while (static_cast<int32_t>(formats->size()) <= index)
    formats->push_back(std::make_shared<SPlugInFileFilter>());
  return formats->at(static_cast<size_t>(index)).get();
}

QVCriticalSection* PlugInLock(void* handle) {
  QVCriticalSection* lock = GetFilePlugInLock();
  return handle != nullptr && handle == lock ? lock : nullptr;
}

QVProgress* ProgressOf(void* holder) {
  if (!ProgressHolders().Contains(holder)) return nullptr;
  return static_cast<std::shared_ptr<QVProgress>*>(holder)->get();
}

// The services are called from plug-ins through C pointers: nothing may be thrown back.
extern "C" {

int32_t SetFormatName(void* list, int32_t index, const char16_t* text, int32_t length) noexcept {
  try {
    SPlugInFileFilter* format = FormatAt(list, index);
    if (format == nullptr || length < 0 || (text == nullptr && length > 0)) return -1;
    format->name.Assign(text, length);
    return 0;
  } catch (...) {
    return -1;
  }
}

int32_t AddFormatExtension(void* list, int32_t index, const char* text) noexcept {
  try {
    SPlugInFileFilter* format = FormatAt(list, index);
    if (format == nullptr || text == nullptr) return -1;
    format->extensions.push_back(std::make_shared<QVString>(text));
    return 0;
  } catch (...) {
    return -1;
  }
}

int32_t AddFormatTypeCode(void* list, int32_t index, int32_t code) noexcept {
  try {
    SPlugInFileFilter* format = FormatAt(list, index);
    if (format == nullptr) return -1;
    format->typeCodes.push_back(code);
    return 0;
  } catch (...) {
    return -1;
  }
}

int32_t SetFormatOpensAsProject(void* list, int32_t index, int32_t value) noexcept {
  try {
    SPlugInFileFilter* format = FormatAt(list, index);
    if (format == nullptr) return -1;
    format->opensAsProject = value != 0 ? 1 : 0;
    return 0;
  } catch (...) {
    return -1;
  }
}

void EnterPlugInLock(void* handle) noexcept {
  if (QVCriticalSection* lock = PlugInLock(handle)) lock->Enter();
}

int32_t TryEnterPlugInLock(void* handle) noexcept {
  QVCriticalSection* lock = PlugInLock(handle);
  return lock != nullptr && lock->TryEnter() ? 1 : 0;
}

void LeavePlugInLock(void* handle) noexcept {
  if (QVCriticalSection* lock = PlugInLock(handle)) lock->Leave();
}

void SetProgressLimit(void* holder, int32_t value) noexcept {
  try {
    if (QVProgress* progress = ProgressOf(holder)) progress->SetLimit(value);
  } catch (...) {
  }
}

void SetProgressPosition(void* holder, int32_t value) noexcept {
  try {
    if (QVProgress* progress = ProgressOf(holder)) progress->SetPosition(value);
  } catch (...) {
  }
}

// The display redraws itself when its position changes; the update entry only checks
// the holder, which keeps the slot valid for plug-ins that call it.
void UpdateProgress(void* holder) noexcept { (void)ProgressOf(holder); }

// 1 when the user asked to stop.
int32_t QueryProgress(void* holder) noexcept {
  try {
    QVProgress* progress = ProgressOf(holder);
    return progress != nullptr && progress->IsStopRequested() ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

}  // extern "C"

SFileFilterServiceTable MakeFileFilterTable() {
  SFileFilterServiceTable table;
  table.SetAtOffset(4, PlugInEntry(&SetFormatName));
  table.SetAtOffset(12, PlugInEntry(&AddFormatExtension));
  table.SetAtOffset(20, PlugInEntry(&AddFormatTypeCode));
  table.SetAtOffset(28, PlugInEntry(&EnterPlugInLock));
  table.SetAtOffset(36, PlugInEntry(&TryEnterPlugInLock));
  table.SetAtOffset(44, PlugInEntry(&LeavePlugInLock));
  table.SetAtOffset(132, PlugInEntry(&SetProgressLimit));
  table.SetAtOffset(140, PlugInEntry(&SetProgressPosition));
  table.SetAtOffset(148, PlugInEntry(&UpdateProgress));
  table.SetAtOffset(156, PlugInEntry(&QueryProgress));
  table.SetAtOffset(164, PlugInEntry(&SetFormatOpensAsProject));
  return table;
}

SLayerServiceTable MakeLayerTable() {
  SLayerServiceTable table;
  QVFilterLayerUtility::FillLayerServices(table);
  return table;
}

}  // namespace

const SFilePlugInServiceTables& GetFilePlugInServiceTables() {
  static const SOffscreenServiceTable offscreen;
  static const SLayerServiceTable layer = MakeLayerTable();
  static const SCanvasServiceTable canvas;
  static const SImportStreamServiceTable importStream;
  static const SExportStreamServiceTable exportStream = MakeExportStreamServiceTable();
  static const SFileFilterServiceTable fileFilter = MakeFileFilterTable();
  static const SProjectServiceTable project;
  static const SFilePlugInServiceTables tables{&offscreen,    &layer,      &canvas, &importStream,
                                               &exportStream, &fileFilter, &project};
  return tables;
}

const void* GetMaterialPlugInServices() { return nullptr; }

void RegisterPlugInFormatList(SPlugInFileFilterList* list) { FormatLists().Add(list); }
void UnregisterPlugInFormatList(SPlugInFileFilterList* list) { FormatLists().Remove(list); }
void RegisterPlugInProgress(std::shared_ptr<QVProgress>* progress) { ProgressHolders().Add(progress); }
void UnregisterPlugInProgress(std::shared_ptr<QVProgress>* progress) { ProgressHolders().Remove(progress); }

}  // namespace Quivane
