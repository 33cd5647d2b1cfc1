#pragma once

namespace Quivane {

class QVFrameworkServices;

// Installs, for every service of the start-up and shutdown lists, the create and destroy
// operations of the library that owns it. Services that Linux does not have (the graphics
// library start, the multimedia timer resolution) keep their steps and a started mark.
void InstallFrameworkServiceHooks(QVFrameworkServices& services);

// Whether the graphics library step has marked itself started.
bool IsGraphicsLibraryStarted();

}  // namespace Quivane
