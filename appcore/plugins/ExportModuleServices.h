#pragma once

#include <memory>

#include "foundation/QVString.h"

namespace Quivane {

class QVProgress;

// The callback tables an export module gets for initialising (five entries) and for a run
// (seventeen). Every callback tests the class of the host record it is handed, catches
// every exception, answers 0 for success and -1 for failure, and clears its output on
// failure.
void* const* GetExportInitializeServices();
void* const* GetExportRunServices();

// The progress display of an export: made on the run's first progress request with its
// caption. The application sets the maker of its progress window; without one an export
// runs without a display.
using ExportProgressMaker = std::shared_ptr<QVProgress> (*)(const QVString& caption);
void SetExportProgressMaker(ExportProgressMaker maker);

// Request and answer codes of the progress service.
enum : int32_t { kExportProgressGoing = 769, kExportProgressStep = 770, kExportProgressDone = 771 };

}  // namespace Quivane
