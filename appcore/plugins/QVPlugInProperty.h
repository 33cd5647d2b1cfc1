#pragma once

namespace Quivane {

// A plug-in's options object. It is counted by reference because the plug-in and the host
// records both hold it; the property services make it.
class QVPlugInProperty {
 public:
  virtual ~QVPlugInProperty() = default;

  virtual void AddReference() = 0;
  virtual void ReleaseReference() = 0;
  // Refreshes the items from their sources before a run.
  virtual void PrepareRun() = 0;
};

}  // namespace Quivane
