#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/QVString.h"

namespace Quivane {

class QV3DOperationBase;
class QVOffscreenGLContext;

// The 3D host's thin layer over the application's 3D operation object. Without an
// operation object every call does nothing and gives a neutral answer (0, the engine's
// default field-of-view limits); calls about object -1 do nothing either. Calls that touch
// OpenGL objects run with the host's context current, released again even when the engine
// throws; engine exceptions reach the caller.
class QV3DOperationForwarder {
 public:
  // Both may be empty; the context, when given, outlives the forwarder.
  QV3DOperationForwarder(std::shared_ptr<QV3DOperationBase> operation, QVOffscreenGLContext* context);
  virtual ~QV3DOperationForwarder();

  const std::shared_ptr<QV3DOperationBase>& GetOperation() const { return m_operation; }

  // 1 when the engine is ready; 0 without an operation object.
  int32_t Setup(const QVString& resourcePath, int32_t width, int32_t height);
  void KeepModels(const std::vector<int32_t>& objectIds);
  // The new object's number or -1; 0 without an operation object.
  int32_t LoadModelFile(const QVString& path, const QVString& name);
  int32_t GetReferencedFiles(int32_t objectId, std::vector<QVString>& files);
  void Terminate();
  float GetMinFieldOfViewDegrees();
  float GetMaxFieldOfViewDegrees();

  // 3, 5, 4 or 2 for the first of the engine's kind tests (character type 0, character type 2,
  // background type 1, skeleton) that holds, 1 when none does.
  int32_t GetModelType(int32_t objectId);

  // One pointer event of a 3D tool: types 0 and 1 press and release `button`, 2 drags with
  // `amount`, 3 moves, 4 turns the wheel by `wheelStep`; other types do nothing. The tool
  // mode decides the three modifier states, and mode 7 turns the alternate drag mode on for
  // this one event (every other mode off); the engine's own setting is put back afterwards.
  void DispatchToolEvent(int32_t button, int32_t x, int32_t y, int32_t eventType, int32_t toolMode,
                         int32_t wheelStep, float amount);

 private:
  std::shared_ptr<QV3DOperationBase> m_operation;
  QVOffscreenGLContext* m_context;
};

}  // namespace Quivane
