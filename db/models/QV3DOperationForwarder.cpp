#include "db/models/QV3DOperationForwarder.h"

#include <array>
#include <utility>

#include "db/models/QV3DOperationBase.h"
#include "db/models/QVOffscreenGLContext.h"

namespace Quivane {
namespace {

constexpr int32_t kNoObject = -1;
constexpr float kDefaultMinFieldOfView = 20.0f;
constexpr float kDefaultMaxFieldOfView = 160.0f;
constexpr int32_t kAlternateDragToolMode = 7;

// Holds the context current for one engine call.
class CurrentContext {
 public:
  explicit CurrentContext(QVOffscreenGLContext* context) : m_context(context) {
    if (m_context) m_context->MakeContextCurrent();
  }
  ~CurrentContext() {
    if (m_context) m_context->ReleaseContext();
  }
  CurrentContext(const CurrentContext&) = delete;
  CurrentContext& operator=(const CurrentContext&) = delete;

 private:
  QVOffscreenGLContext* m_context;
};

// Puts the engine's alternate drag mode back when the event is done.
class SavedDragMode {
 public:
  explicit SavedDragMode(QV3DOperationBase& operation)
      : m_operation(operation), m_saved(operation.GetAlternateDragMode()) {}
  ~SavedDragMode() { m_operation.SetAlternateDragMode(m_saved); }
  SavedDragMode(const SavedDragMode&) = delete;
  SavedDragMode& operator=(const SavedDragMode&) = delete;

 private:
  QV3DOperationBase& m_operation;
  bool m_saved;
};

using Modifiers = std::array<bool, 3>;

Modifiers ModifiersOfToolMode(int32_t toolMode) {
  switch (toolMode) {
    case 1:
      return {true, false, false};
    case 2:
    case 3:
    case 9:
      return {false, false, true};
    case 4:
    case 7:
      return {true, true, true};
    case 5:
      return {false, true, true};
    case 6:
      return {true, true, false};
    default:
      return {false, false, false};
  }
}

}  // namespace

QV3DOperationForwarder::QV3DOperationForwarder(std::shared_ptr<QV3DOperationBase> operation,
                                               QVOffscreenGLContext* context)
    : m_operation(std::move(operation)), m_context(context) {}

QV3DOperationForwarder::~QV3DOperationForwarder() = default;

int32_t QV3DOperationForwarder::Setup(const QVString& resourcePath, int32_t width, int32_t height) {
  if (!m_operation) return 0;
  CurrentContext current(m_context);
  return m_operation->Setup(resourcePath, width, height) ? 1 : 0;
}

void QV3DOperationForwarder::KeepModels(const std::vector<int32_t>& objectIds) {
  if (!m_operation) return;
  // Released objects take their textures and buffers with them.
  CurrentContext current(m_context);
  m_operation->KeepModels(objectIds);
}

int32_t QV3DOperationForwarder::LoadModelFile(const QVString& path, const QVString& name) {
  if (!m_operation) return 0;
  CurrentContext current(m_context);
  return m_operation->LoadModelFile(path, name);
}

int32_t QV3DOperationForwarder::GetReferencedFiles(int32_t objectId, std::vector<QVString>& files) {
  if (!m_operation || objectId == kNoObject) return 0;
  return m_operation->GetReferencedFiles(objectId, files);
}

void QV3DOperationForwarder::Terminate() {
  if (!m_operation) return;
  // The engine deletes its textures and buffers here.
  CurrentContext current(m_context);
  m_operation->Terminate();
}

float QV3DOperationForwarder::GetMinFieldOfViewDegrees() {
  return m_operation ? m_operation->GetMinFieldOfViewDegrees() : kDefaultMinFieldOfView;
}

float QV3DOperationForwarder::GetMaxFieldOfViewDegrees() {
  return m_operation ? m_operation->GetMaxFieldOfViewDegrees() : kDefaultMaxFieldOfView;
}

int32_t QV3DOperationForwarder::GetModelType(int32_t objectId) {
  if (!m_operation || objectId == kNoObject) return 0;
  if (m_operation->IsCharacterTypeZero(objectId)) return 3;
  if (m_operation->IsCharacterTypeTwo(objectId)) return 5;
  if (m_operation->IsBackgroundTypeOne(objectId)) return 4;
  if (m_operation->IsSkeletonObject(objectId)) return 2;
  return 1;
}

void QV3DOperationForwarder::DispatchToolEvent(int32_t button, int32_t x, int32_t y, int32_t eventType,
                                               int32_t toolMode, int32_t wheelStep, float amount) {
  if (!m_operation || eventType < 0 || eventType > 4) return;
  QV3DOperationBase& operation = *m_operation;
  const SavedDragMode saved(operation);
  operation.SetAlternateDragMode(toolMode == kAlternateDragToolMode);
  const auto [first, second, third] = ModifiersOfToolMode(toolMode);
  CurrentContext current(m_context);
  switch (eventType) {
    case 0:
    case 1:
      operation.OnPointerButton(static_cast<uint32_t>(button), static_cast<uint32_t>(eventType), x, y, first,
                                second, third);
      break;
    case 2:
      operation.OnPointerDrag(x, y, first, second, third, amount);
      break;
    case 3:
      operation.OnPointerMove(x, y, first, second, third);
      break;
    default:
      operation.OnPointerWheel(x, y, first, second, third, wheelStep);
      break;
  }
}

}  // namespace Quivane
