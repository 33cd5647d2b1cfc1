#include "appcore/resources/QVMenuIconManager.h"

#include "appcore/resources/QVPiece.h"
#include "appcore/resources/QVResource.h"
#include "foundation/QVException.h"

namespace Quivane {

namespace {

std::unique_ptr<QVMenuIconManager>& Instance() {
  static std::unique_ptr<QVMenuIconManager> manager;
  return manager;
}

}  // namespace

QVMenuIconManager::QVMenuIconManager() = default;

QVMenuIconManager::~QVMenuIconManager() = default;

void QVMenuIconManager::RegisterMenuIcon(int32_t icon, int32_t imageID,
                                         const std::shared_ptr<QVResource>& resource) {
  m_icons[icon] = SEntry{imageID, resource, nullptr};
}

void QVMenuIconManager::RegisterMenuIconPiece(int32_t icon, const QVPiece& piece) {
  m_icons[icon] = SEntry{0, nullptr, std::make_shared<QVPiece>(piece)};
}

void QVMenuIconManager::RegisterMenuIconSharedPiece(int32_t icon, const std::shared_ptr<QVPiece>& piece) {
  m_icons[icon] = SEntry{0, nullptr, piece};
}

std::shared_ptr<QVPiece> QVMenuIconManager::GetMenuIcon(int32_t icon) {
  auto found = m_icons.find(icon);
  if (found == m_icons.end()) return nullptr;
  SEntry& entry = found->second;
  if (!entry.piece) {
    // Stored before loading, so a failed load is not repeated on every redraw.
    entry.piece = std::make_shared<QVPiece>();
    QVResource::GetPiece(*entry.piece, static_cast<uint32_t>(entry.imageID), entry.resource);
  }
  return entry.piece;
}

void CreateMenuIconManager() {
  if (!Instance()) Instance() = std::make_unique<QVMenuIconManager>();
}

void DestroyMenuIconManager() { Instance().reset(); }

QVMenuIconManager& GetMenuIconManager() {
  if (!Instance()) ThrowQVException(1);
  return *Instance();
}

void RegisterMenuIcon(int32_t icon, int32_t imageID, const std::shared_ptr<QVResource>& resource) {
  GetMenuIconManager().RegisterMenuIcon(icon, imageID, resource);
}

void RegisterMenuIconPiece(int32_t icon, const QVPiece& piece) {
  GetMenuIconManager().RegisterMenuIconPiece(icon, piece);
}

void RegisterMenuIconSharedPiece(int32_t icon, const std::shared_ptr<QVPiece>& piece) {
  GetMenuIconManager().RegisterMenuIconSharedPiece(icon, piece);
}

std::shared_ptr<QVPiece> GetMenuIcon(int32_t icon) { return GetMenuIconManager().GetMenuIcon(icon); }

}  // namespace Quivane
