#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "db/models/QV3DOperationForwarder.h"
#include "db/models/QVModelDataStore.h"
#include "db/models/QVOffscreenGLContext.h"
#include "foundation/QVString.h"

namespace Quivane {

class QV3DOperationBase;
struct SOffscreenGLContext;

// The process-wide service behind 3D layers, 3D tools and material previews: a hidden
// OpenGL target of kTargetSize², the application's 3D operation object (the renderer), the
// store of model files and the registry of models loaded into the renderer. Every renderer
// call that touches OpenGL objects runs with the hidden target current, and the context
// current before is current again afterwards. The hidden target is made on the first
// GetInstance, and made again on every later call until the target and the renderer's
// set-up both succeed; until then callers get null and skip their 3D work.
//
// User-interface thread only.
class QVOpenGLOffscreen : public QVOffscreenGLContext {
 public:
  static constexpr int32_t kTargetSize = 512;

  // Start-up: the service of this renderer, replacing any made before.
  static void CreateInstance(const QVString& resourcePath, std::shared_ptr<QV3DOperationBase> renderer);
  // The service with its hidden target and set-up renderer, else null. Without a service
  // one without renderer is made (start-up replaces it).
  static QVOpenGLOffscreen* GetInstance();
  // Shutdown: the renderer releases its OpenGL objects, the hidden target is released and
  // the service deleted.
  static void DestroyInstance();
  // The service as it stands, without making its target; null before CreateInstance.
  static QVOpenGLOffscreen* PeekInstance();

  ~QVOpenGLOffscreen() override;
  QVOpenGLOffscreen(const QVOpenGLOffscreen&) = delete;
  QVOpenGLOffscreen& operator=(const QVOpenGLOffscreen&) = delete;

  // Loads the model stored under `key` (from the file `name`, or from the store when the
  // name is empty) into the renderer. 1 when it was loaded already with this variant, 2
  // when loaded now, both with `modelId`; 0 when the renderer could not load it, and then
  // the key's stored model is dropped when the renderer answered -1 for a named file.
  int32_t LoadModel(const QVString& name, int32_t key, int32_t variant, int32_t& modelId);
  // Keeps the stored and loaded models of the listed keys only, and tells the renderer to
  // keep only their models.
  void RetainModels(const std::vector<int32_t>& keys);

  QVModelDataStore& GetModelStore() { return m_store; }
  QV3DOperationForwarder& GetRenderer() { return m_renderer; }
  bool HasRenderer() const { return m_renderer.GetOperation() != nullptr; }
  const SOffscreenGLContext* GetHiddenTarget() const { return m_target; }
  // Key → (variant, the renderer's model id), one item per model loaded into the renderer.
  const std::multimap<int32_t, std::pair<int32_t, int32_t>>& GetLoadedModels() const { return m_loaded; }

  // The hidden target made current around renderer calls.
  void MakeContextCurrent() override;
  void ReleaseContext() override;

 private:
  QVOpenGLOffscreen(const QVString& resourcePath, std::shared_ptr<QV3DOperationBase> renderer);
  // Makes the hidden target and sets the renderer up on it; false, with no target kept,
  // when either fails.
  bool MakeHiddenTarget();
  void FreeHiddenTarget();
  // The renderer's model id for a file, refreshing the key's stored attachments unless the
  // file is a catalogue; -1 when it failed (the key's stored model is dropped then).
  int32_t LoadModelFile(const QVString& path, int32_t key, int32_t variant);
  // Exports the key's stored model and loads it; -1 when either fails. The exported files
  // are removed afterwards.
  int32_t LoadStoredModel(int32_t key, int32_t variant);

  SOffscreenGLContext* m_target = nullptr;
  QV3DOperationForwarder m_renderer;
  QVModelDataStore m_store;
  std::multimap<int32_t, std::pair<int32_t, int32_t>> m_loaded;
  QVString m_resourcePath;
};

}  // namespace Quivane
