#pragma once

#include <cstdint>
#include <map>
#include <memory>

namespace Quivane {

class QVPiece;
class QVResource;

// The icons of menu items and similar views by an icon number the application chooses.
// The application registers its icons once at start-up, by resource image id or by ready
// pieces; views ask for an icon's piece when they draw. Icons registered by image id are
// loaded on their first request. User-interface thread only.
class QVMenuIconManager {
 public:
  QVMenuIconManager();
  virtual ~QVMenuIconManager();

  QVMenuIconManager(const QVMenuIconManager&) = delete;
  QVMenuIconManager& operator=(const QVMenuIconManager&) = delete;

  // Each registration replaces whatever the number had.
  void RegisterMenuIcon(int32_t icon, int32_t imageID, const std::shared_ptr<QVResource>& resource);
  void RegisterMenuIconPiece(int32_t icon, const QVPiece& piece);
  void RegisterMenuIconSharedPiece(int32_t icon, const std::shared_ptr<QVPiece>& piece);
  // Null for a number never registered. An icon registered by image id is loaded from its
  // resource once; when loading fails the failure passes to the caller and the icon stays
  // the empty piece put in its place, which later requests return without trying again.
  std::shared_ptr<QVPiece> GetMenuIcon(int32_t icon);

 private:
  struct SEntry {
    int32_t imageID = 0;
    std::shared_ptr<QVResource> resource;
    std::shared_ptr<QVPiece> piece;
  };

  std::map<int32_t, SEntry> m_icons;
};

// The process-wide manager. CreateMenuIconManager makes it unless one exists;
// GetMenuIconManager raises QVException 1 when none does; DestroyMenuIconManager drops it
// with every entry. The other functions act on it through GetMenuIconManager.
void CreateMenuIconManager();
void DestroyMenuIconManager();
QVMenuIconManager& GetMenuIconManager();
void RegisterMenuIcon(int32_t icon, int32_t imageID, const std::shared_ptr<QVResource>& resource);
void RegisterMenuIconPiece(int32_t icon, const QVPiece& piece);
void RegisterMenuIconSharedPiece(int32_t icon, const std::shared_ptr<QVPiece>& piece);
std::shared_ptr<QVPiece> GetMenuIcon(int32_t icon);

}  // namespace Quivane
