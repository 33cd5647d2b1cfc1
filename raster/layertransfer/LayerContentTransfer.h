#pragma once

#include <cstdint>
#include <memory>

namespace Quivane {

class QVMipmapLayer;
class QVResource;
class QVString;

// Copies the pixels and/or the mask of source into target, with the offsets that place
// them. Content that either layer lacks is left alone; nothing happens without both.
void CopyLayerContent(const std::shared_ptr<QVMipmapLayer>& target,
                      const std::shared_ptr<QVMipmapLayer>& source, bool copyPixels, bool copyMask);

// The localised name of layer kind 1 to 24 from the framework's strings; any other kind
// leaves out as it is.
void GetKindName(QVString& out, int32_t kind);
// The same from a given resource (the framework's own in the program).
void GetKindName(QVString& out, int32_t kind, const std::shared_ptr<QVResource>& resource);

}  // namespace Quivane
