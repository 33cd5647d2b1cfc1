#include "raster/draw/QVNativeFontSeam.h"

namespace Quivane {
namespace {

// Fonts are used on the user-interface thread only.
QVNativeFontSeam* g_seam = nullptr;

}  // namespace

void QVNativeFontSeam::Install(QVNativeFontSeam* seam) { g_seam = seam; }

QVNativeFontSeam* QVNativeFontSeam::Get() { return g_seam; }

}  // namespace Quivane
