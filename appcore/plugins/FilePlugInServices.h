#pragma once

#include <memory>

#include "appcore/plugins/SPlugInFileFilter.h"
#include "appcore/plugins/SPlugInServiceTable.h"

namespace Quivane {

class QVProgress;

// The host's service tables for file plug-ins, each built once and kept for the run.
// This host fills the file-filter table's format, lock and progress entries; the object
// services of the other tables belong to the plug-in host's object layer.
struct SFilePlugInServiceTables {
  const SOffscreenServiceTable* offscreen;
  const SLayerServiceTable* layer;
  const SCanvasServiceTable* canvas;
  const SImportStreamServiceTable* importStream;
  const SExportStreamServiceTable* exportStream;
  const SFileFilterServiceTable* fileFilter;
  const SProjectServiceTable* project;
};
const SFilePlugInServiceTables& GetFilePlugInServiceTables();

// The material service table a material handler offers plug-ins; null while no material
// handler registry exists.
const void* GetMaterialPlugInServices();

// Handles given to plug-ins come back from code the host does not control, so the
// services accept only handles the host registered for the time they are valid.
void RegisterPlugInFormatList(SPlugInFileFilterList* list);
void UnregisterPlugInFormatList(SPlugInFileFilterList* list);
void RegisterPlugInProgress(std::shared_ptr<QVProgress>* progress);
void UnregisterPlugInProgress(std::shared_ptr<QVProgress>* progress);

// Format indices a plug-in may register: the list grows to the index, so a bound keeps a
// faulty index from taking all memory.
constexpr int32_t kMaxPlugInFormatIndex = 4095;

}  // namespace Quivane
