#include "raster/offscreen3d/QVOpenGLOffscreen.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "db/models/ModelDataEntry.h"
#include "db/models/ModelPaths.h"
#include "foundation/QVFilePath.h"
#include "services/gl/SOffscreenGLContext.h"

namespace Quivane {

namespace {

constexpr int32_t kNoModel = -1;

QVOpenGLOffscreen* s_instance = nullptr;

// The export folder is new and only ours: it goes with everything in it.
void RemoveExportFolder(const QVString& folder) {
  std::string path;
  if (folder.GetLength() == 0 || !ToSystemPath(path, folder)) return;
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

}  // namespace

QVOpenGLOffscreen::QVOpenGLOffscreen(const QVString& resourcePath,
                                     std::shared_ptr<QV3DOperationBase> renderer)
    : m_renderer(std::move(renderer), this), m_resourcePath(resourcePath) {}

QVOpenGLOffscreen::~QVOpenGLOffscreen() { FreeHiddenTarget(); }

void QVOpenGLOffscreen::CreateInstance(const QVString& resourcePath,
                                       std::shared_ptr<QV3DOperationBase> renderer) {
  auto* created = new QVOpenGLOffscreen(resourcePath, std::move(renderer));
  delete s_instance;
  s_instance = created;
}

QVOpenGLOffscreen* QVOpenGLOffscreen::GetInstance() {
  if (s_instance == nullptr) CreateInstance(QVString(), nullptr);
  if (s_instance->m_target != nullptr) return s_instance;
  return s_instance->MakeHiddenTarget() ? s_instance : nullptr;
}

QVOpenGLOffscreen* QVOpenGLOffscreen::PeekInstance() { return s_instance; }

void QVOpenGLOffscreen::DestroyInstance() {
  if (s_instance == nullptr) return;
  // The renderer lets go of its OpenGL objects while they still have a context.
  if (s_instance->m_target != nullptr) s_instance->m_renderer.Terminate();
  delete s_instance;
  s_instance = nullptr;
}

bool QVOpenGLOffscreen::MakeHiddenTarget() {
  m_target = CreateOffscreenGLContext();
  if (m_target == nullptr) return false;
  if (MakeOffscreenGLContext(m_target, nullptr, kTargetSize, kTargetSize) == 0) {
    FreeOffscreenGLContext(m_target);
    m_target = nullptr;
    return false;
  }
  if (m_renderer.Setup(m_resourcePath, kTargetSize, kTargetSize) != 0) return true;
  FreeHiddenTarget();
  return false;
}

void QVOpenGLOffscreen::FreeHiddenTarget() {
  if (m_target == nullptr) return;
  ReleaseOffscreenGL(m_target);
  FreeOffscreenGLContext(m_target);
  m_target = nullptr;
}

void QVOpenGLOffscreen::MakeContextCurrent() { BeginOffscreenGL(m_target); }

void QVOpenGLOffscreen::ReleaseContext() { EndOffscreenGL(m_target); }

int32_t QVOpenGLOffscreen::LoadModel(const QVString& name, int32_t key, int32_t variant, int32_t& modelId) {
  const auto [first, last] = m_loaded.equal_range(key);
  const auto loaded =
      std::find_if(first, last, [&](const auto& item) { return item.second.first == variant; });
  if (loaded != last) {
    modelId = loaded->second.second;
    return 1;
  }
  if (HasRenderer()) {
    const int32_t id =
        name.GetLength() != 0 ? LoadModelFile(name, key, variant) : LoadStoredModel(key, variant);
    if (id == kNoModel) return 0;
    modelId = id;
  }
  m_loaded.emplace(key, std::make_pair(variant, modelId));
  return 2;
}

int32_t QVOpenGLOffscreen::LoadModelFile(const QVString& path, int32_t key, int32_t variant) {
  QVString title;
  GetFileTitle(title, path);
  const int32_t id = m_renderer.LoadModelFile(path, title);
  if (id == kNoModel) {
    m_store.RemoveModel(key);
    return kNoModel;
  }
  // Catalogue archives carry their parts inside; other files have them listed by the
  // renderer, and the stored model takes them as its attachments.
  if (variant == 0 && !IsCatalogFile(path)) {
    std::vector<QVString> parts;
    bool refreshed = m_renderer.GetReferencedFiles(id, parts) != 0;
    if (refreshed) {
      m_store.GetEntry(key).attachments.clear();
      refreshed = m_store.AddModelAttachments(parts, key) != 0;
    }
    if (!refreshed) {
      m_store.RemoveModel(key);
      return kNoModel;
    }
  }
  return id;
}

int32_t QVOpenGLOffscreen::LoadStoredModel(int32_t key, int32_t variant) {
  if (!m_store.HasModel(key)) return kNoModel;
  std::vector<QVString> paths;
  QVString folder;
  const bool exported = m_store.ExportModel(key, paths, folder) != 0 && !paths.empty();
  const int32_t id = exported ? LoadModelFile(paths.front(), key, variant) : kNoModel;
  RemoveExportFolder(folder);
  return id;
}

void QVOpenGLOffscreen::RetainModels(const std::vector<int32_t>& keys) {
  if (!HasRenderer()) return;
  m_store.KeepOnly(keys);
  std::multimap<int32_t, std::pair<int32_t, int32_t>> kept;
  std::vector<int32_t> modelIds;
  for (const auto& item : m_loaded) {
    if (std::find(keys.begin(), keys.end(), item.first) == keys.end()) continue;
    kept.insert(item);
    modelIds.push_back(item.second.second);
  }
  m_loaded = std::move(kept);
  m_renderer.KeepModels(modelIds);
}

}  // namespace Quivane
