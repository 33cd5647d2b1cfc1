#pragma once

#include <cstdint>
#include <memory>

namespace Quivane {

class QVImportStream;
class QVVOffscreen;

// The PNG data of an image item decoded into a new offscreen as the file holds it (no
// format or channel-width conversion); null when it does not decode.
std::shared_ptr<QVVOffscreen> DecodeResourceImage(QVImportStream& stream, int64_t position, int32_t length);

// Installs into the resources what they take from the services above them: the decoder of
// their images and the display scaling of pieces and cursors. The application calls it while
// it starts, before any resource is read.
void InstallResourceServices();

}  // namespace Quivane
