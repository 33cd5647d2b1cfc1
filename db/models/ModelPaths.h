#pragma once

#include <vector>

#include "foundation/QVString.h"

namespace Quivane {

// Paths of model files as the model store keeps them: a full path with its root (a drive,
// a server or the system root) replaced by the component "RootFolder", so that C:\models\car.obj
// and \models\car.obj both become RootFolder\models\car.obj.

// The components of a path from below its root to the file name. QVFileException 303 for a
// path without a backslash.
std::vector<QVString> SplitModelPath(const QVString& path);
void NormalizeModelPath(QVString& out, const QVString& path);

// Names read from documents are outside input and are later laid out below a new folder:
// a name must be "RootFolder" followed by at least one component, and no component may be
// empty, "." or "..", or hold a slash or a zero unit (either would let a written file land
// outside that folder). QVException 1 otherwise.
void RequireSafeModelName(const QVString& name);
// The same test for a name relative to some folder: it may have any first component.
bool HasSafeComponents(const QVString& relativeName);

// A material catalogue archive: extension "c2fr" or "zip", in any letter case.
bool IsCatalogFile(const QVString& path);
// A LightWave scene, whose object files are named relative to the scene: extension "lws".
bool IsLightWaveScene(const QVString& path);

}  // namespace Quivane
