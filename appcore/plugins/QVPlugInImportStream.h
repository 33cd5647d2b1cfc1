#pragma once

namespace Quivane {

// The input a plug-in reads an import from; the import stream services read through it.
// Counted by reference because the plug-in may keep it beyond the host record's life.
class QVPlugInImportStream {
 public:
  virtual ~QVPlugInImportStream() = default;

  virtual void AddReference() = 0;
  virtual void ReleaseReference() = 0;
};

}  // namespace Quivane
