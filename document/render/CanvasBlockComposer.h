#pragma once

namespace Quivane {

// Lets canvases refresh their preview mip-map through the layer renderer: each stale block of
// the root folder is composed from the layer tree as the display composes it. Called once at
// start-up, before any preview is refreshed.
void InstallCanvasBlockComposer();

}  // namespace Quivane
