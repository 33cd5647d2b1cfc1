#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/QVString.h"
#include "platform/fonts/SystemFonts.h"
#include "text/QVMixedFont.h"

namespace Quivane {

class QVResource;

// One font of the application's font list.
struct SFontListEntry {
  QVMixedFont::Pointer font;
  // 1 for every entry the system adds; the font menus read it.
  int32_t available = 1;
};

// The application's font list: every installed family (one entry each, held as a mixed font
// with only its base family), then the user's mixed fonts in the order they were added.
// Names compare ignoring the case of A-Z and of the full-width letters.
class QVFontListManager {
 public:
  using ResourceSource = std::function<std::shared_ptr<QVResource>()>;

  // One entry per family of the records, in their order; the default family names are read
  // from the resources the source gives.
  QVFontListManager(const std::vector<SInstalledFont>& families, ResourceSource resources);
  virtual ~QVFontListManager() = default;

  int32_t GetEntryCount() const { return static_cast<int32_t>(m_entries.size()); }
  // Display name and key of an entry; empty references outside the list.
  std::shared_ptr<QVString> GetFontName(int32_t index) const;
  std::shared_ptr<QVString> GetFontKey(int32_t index) const;
  bool IsMixedFontAt(int32_t index) const;
  bool IsAvailableAt(int32_t index) const;

  // The first entry whose key equals the name, else the first whose display name does; -1.
  int32_t FindFontIndex(const QVString& name) const;
  QVMixedFont::Pointer FindFont(const QVString& name) const;
  bool IsMixedFont(const QVString& name) const;
  // The display name of the first entry whose key equals the name.
  std::shared_ptr<QVString> GetFontNameOfKey(const std::shared_ptr<QVString>& name) const;
  bool HasFontName(const QVString& name) const;

  std::shared_ptr<QVString> GetPreferredDefaultFamilyName() const;
  std::shared_ptr<QVString> GetFallbackDefaultFamilyName() const;
  // Whether the preferred family is listed, decided on the first call and kept.
  bool IsPreferredDefaultInstalled();
  std::shared_ptr<QVString> GetDefaultFamilyName();

  void AddEntry(const SFontListEntry& entry) { m_entries.push_back(entry); }
  // index must lie in [0, count]; the count itself removes nothing.
  void RemoveAt(int32_t index);
  void RemoveMixedFont(const std::shared_ptr<QVString>& name);
  void RemoveMixedFonts();
  void ClearEntries() { m_entries.clear(); }

 private:
  std::shared_ptr<QVString> ResourceString(uint32_t id) const;
  const SFontListEntry* EntryAt(int32_t index) const;

  std::vector<SFontListEntry> m_entries;
  ResourceSource m_resources;
  // -1 not yet known, 0 no, 1 yes.
  int32_t m_preferredDefaultState = -1;
};

// The installed families, one record per family: its first face in the system's order.
std::vector<SInstalledFont> EnumerateInstalledFontFamilyRecords();

// The application's instance: Create makes it from the installed families unless one exists,
// reading the default family names from the framework's resources (or the given ones); Get
// raises QVException 1 when none was made; Destroy drops it.
void CreateFontListManager();
void CreateFontListManager(QVFontListManager::ResourceSource resources);
QVFontListManager& GetFontListManager();
void DestroyFontListManager();

}  // namespace Quivane
