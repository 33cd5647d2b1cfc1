#include "text/QVFontListManager.h"

#include <cassert>

#include "appcore/resources/QVResource.h"
#include "appcore/resources/QVResourceManager.h"
#include "foundation/QVException.h"

namespace Quivane {

namespace {

constexpr uint32_t kPreferredDefaultFamilyId = 3407950;
constexpr uint32_t kFallbackDefaultFamilyId = 3407939;

std::unique_ptr<QVFontListManager>& Instance() {
  static std::unique_ptr<QVFontListManager> instance;
  return instance;
}

bool NamesEqual(const std::shared_ptr<QVString>& a, const QVString& b) {
  return a && QVString::IsEqual(*a, b, QVString::kIgnoreCase);
}

}  // namespace

QVFontListManager::QVFontListManager(const std::vector<SInstalledFont>& families, ResourceSource resources)
    : m_resources(std::move(resources)) {
  for (const SInstalledFont& family : families) {
    auto font = std::make_shared<QVMixedFont>();
    font->SetBaseFont(family);
    font->SetDisplayName(std::make_shared<QVString>(family.family));
    m_entries.push_back({font, 1});
  }
}

const SFontListEntry* QVFontListManager::EntryAt(int32_t index) const {
  if (index < 0 || index >= GetEntryCount()) return nullptr;
  return &m_entries[static_cast<size_t>(index)];
}

std::shared_ptr<QVString> QVFontListManager::GetFontName(int32_t index) const {
  const SFontListEntry* entry = EntryAt(index);
  return entry ? entry->font->GetDisplayName() : nullptr;
}

std::shared_ptr<QVString> QVFontListManager::GetFontKey(int32_t index) const {
  const SFontListEntry* entry = EntryAt(index);
  return entry ? entry->font->GetKey() : nullptr;
}

bool QVFontListManager::IsMixedFontAt(int32_t index) const {
  const SFontListEntry* entry = EntryAt(index);
  return entry && entry->font->IsMixed();
}

bool QVFontListManager::IsAvailableAt(int32_t index) const {
  const SFontListEntry* entry = EntryAt(index);
  return entry && entry->available != 0;
}

int32_t QVFontListManager::FindFontIndex(const QVString& name) const {
  for (int32_t i = 0; i < GetEntryCount(); ++i) {
    if (NamesEqual(GetFontKey(i), name)) return i;
  }
  for (int32_t i = 0; i < GetEntryCount(); ++i) {
    if (NamesEqual(GetFontName(i), name)) return i;
  }
  return -1;
}

QVMixedFont::Pointer QVFontListManager::FindFont(const QVString& name) const {
  const SFontListEntry* entry = EntryAt(FindFontIndex(name));
  return entry ? entry->font : nullptr;
}

bool QVFontListManager::IsMixedFont(const QVString& name) const { return IsMixedFontAt(FindFontIndex(name)); }

std::shared_ptr<QVString> QVFontListManager::GetFontNameOfKey(const std::shared_ptr<QVString>& name) const {
  if (!name) return nullptr;
  for (int32_t i = 0; i < GetEntryCount(); ++i) {
    if (NamesEqual(GetFontKey(i), *name)) return GetFontName(i);
  }
  return nullptr;
}

bool QVFontListManager::HasFontName(const QVString& name) const {
  for (int32_t i = 0; i < GetEntryCount(); ++i) {
    if (NamesEqual(GetFontName(i), name)) return true;
  }
  return false;
}

std::shared_ptr<QVString> QVFontListManager::ResourceString(uint32_t id) const {
  auto text = std::make_shared<QVString>();
  QVResource::GetString(*text, id, m_resources());
  return text;
}

std::shared_ptr<QVString> QVFontListManager::GetPreferredDefaultFamilyName() const {
  return ResourceString(kPreferredDefaultFamilyId);
}

std::shared_ptr<QVString> QVFontListManager::GetFallbackDefaultFamilyName() const {
  return ResourceString(kFallbackDefaultFamilyId);
}

bool QVFontListManager::IsPreferredDefaultInstalled() {
  if (m_preferredDefaultState != -1) return m_preferredDefaultState == 1;
  m_preferredDefaultState = 0;
  const std::shared_ptr<QVString> preferred = GetPreferredDefaultFamilyName();
  if (preferred->GetLength() == 0) return false;
  for (int32_t i = 0; i < GetEntryCount(); ++i) {
    const std::shared_ptr<QVString> name = GetFontName(i);
    if (name && name->GetLength() > 0 && NamesEqual(name, *preferred)) {
      m_preferredDefaultState = 1;
      return true;
    }
  }
  return false;
}

std::shared_ptr<QVString> QVFontListManager::GetDefaultFamilyName() {
  return IsPreferredDefaultInstalled() ? GetPreferredDefaultFamilyName() : GetFallbackDefaultFamilyName();
}

void QVFontListManager::RemoveAt(int32_t index) {
  assert(index >= 0 && index <= GetEntryCount());
  if (index < 0 || index >= GetEntryCount()) return;
  m_entries.erase(m_entries.begin() + index);
}

void QVFontListManager::RemoveMixedFont(const std::shared_ptr<QVString>& name) {
  if (!name || !IsMixedFont(*name)) return;
  RemoveAt(FindFontIndex(*name));
}

void QVFontListManager::RemoveMixedFonts() {
  std::erase_if(m_entries, [](const SFontListEntry& entry) { return entry.font->IsMixed(); });
}

std::vector<SInstalledFont> EnumerateInstalledFontFamilyRecords() {
  std::vector<SInstalledFont> faces;
  EnumerateFontFaces(faces);
  std::vector<SInstalledFont> families;
  for (const SInstalledFont& face : faces) {
    // Faces come sorted by family, so a family's faces lie side by side.
    if (families.empty() || !QVString::IsEqual(families.back().family, face.family)) families.push_back(face);
  }
  return families;
}

void CreateFontListManager() { CreateFontListManager(GetFrameworkResources); }

void CreateFontListManager(QVFontListManager::ResourceSource resources) {
  if (Instance()) return;
  Instance() =
      std::make_unique<QVFontListManager>(EnumerateInstalledFontFamilyRecords(), std::move(resources));
}

QVFontListManager& GetFontListManager() {
  if (!Instance()) ThrowQVException(1);
  return *Instance();
}

void DestroyFontListManager() { Instance().reset(); }

}  // namespace Quivane
