#pragma once

#include "appcore/plugins/SPlugInServiceTable.h"

namespace Quivane {

// The export-stream service table: a create entry that opens a file for a plug-in and
// returns a QVWrapExportStream handle, the release entry (for any wrapper handed to a
// plug-in, layer handles among them), and the entries that write,
// measure, move and flush through a handle. Every entry checks its handle and arguments
// and lets no exception out (see QVWrapExportStream for how failures are reported).
SExportStreamServiceTable MakeExportStreamServiceTable();

}  // namespace Quivane
