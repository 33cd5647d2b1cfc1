#pragma once

#include <cstdint>

#include "foundation/QVString.h"

namespace Quivane {

// The folder where colour management keeps its temporary files (the translation tables'
// files): a folder of the application registered under an identifier of its own.

// The application folder identifier of the colour work folder. QVException 1 while there is
// no identifier registry.
uint32_t GetColorWorkFolderId();

// Makes "<parent>\ColorWork" a folder only this user can enter (created with mode 0700;
// refused when it is a link, someone else's or open to others) and registers it. The
// parent is created when missing. QVException 1 when the folder is refused or no registry
// exists; the folder file errors of CreateFolders pass out.
void RegisterColorWorkFolder(const QVString& parent);

// Shutdown clean-up: deletes every file (not folder) of the registered colour work folder
// whose extension is "icc", "icm" or "table", in any case, such as the files tables left
// behind by an abnormal end. Nothing when the path is no folder.
void CleanColorWorkFolder();

}  // namespace Quivane
