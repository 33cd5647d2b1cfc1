#pragma once

#include <cstdint>
#include <vector>

#include "foundation/QVString.h"

namespace Quivane {

// The application's 3D operation object as the 3D host drives it: the 3D engine is reached
// only through these operations, which the application implements. It holds the operations
// the host forwards so far. Angles are degrees; objects are numbered, -1 meaning none.
class QV3DOperationBase {
 public:
  virtual ~QV3DOperationBase() = default;

  // Pointer input for the current 3D tool; each event carries three modifier states.
  // Action 0 is a press, 1 a release.
  virtual void OnPointerButton(uint32_t button, uint32_t action, int32_t x, int32_t y, bool modifier1,
                               bool modifier2, bool modifier3) = 0;
  virtual void OnPointerDrag(int32_t x, int32_t y, bool modifier1, bool modifier2, bool modifier3,
                             float speed) = 0;
  virtual void OnPointerMove(int32_t x, int32_t y, bool modifier1, bool modifier2, bool modifier3) = 0;
  virtual void OnPointerWheel(int32_t x, int32_t y, bool modifier1, bool modifier2, bool modifier3,
                              int32_t delta) = 0;
  // While set, the move tool re-attaches the main manipulator after each drag step.
  virtual void SetAlternateDragMode(bool on) = 0;
  virtual bool GetAlternateDragMode() = 0;

  virtual float GetMinFieldOfViewDegrees() { return 20.0f; }
  virtual float GetMaxFieldOfViewDegrees() { return 160.0f; }

  // Loads a model file as a new object; its number, or -1.
  virtual int32_t LoadModelFile(const QVString& path, const QVString& name) = 0;
  // The paths of every file the loaded object refers to; 1, or 0 on failure.
  virtual int32_t GetReferencedFiles(int32_t objectId, std::vector<QVString>& files) = 0;
  // Prepares the engine on the host's hidden target: its resources under the path, views
  // of width x height. False when it cannot work.
  virtual bool Setup(const QVString& resourcePath, int32_t width, int32_t height) = 0;
  // Keeps the listed loaded objects and releases every other one.
  virtual void KeepModels(const std::vector<int32_t>& objectIds) = 0;
  // Shuts the engine down at the end of the run, releasing its OpenGL objects.
  virtual void Terminate() = 0;

  // What kind of object a number names.
  virtual bool IsCharacterTypeZero(int32_t objectId) = 0;
  virtual bool IsCharacterTypeTwo(int32_t objectId) = 0;
  virtual bool IsBackgroundTypeOne(int32_t objectId) = 0;
  virtual bool IsSkeletonObject(int32_t objectId) = 0;
};

}  // namespace Quivane
