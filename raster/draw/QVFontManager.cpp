#include "raster/draw/QVFontManager.h"

#include <array>
#include <utility>

#include "foundation/QVException.h"
#include "raster/draw/QVNativeFontSeam.h"

namespace Quivane {

const QVNamedIdentifier FontKeySystem("", "", 0);
const QVNamedIdentifier FontKeyVariableWidth("", "", 0);
const QVNamedIdentifier FontKeyFixedWidth("", "", 0);
const QVNamedIdentifier FontKeyFixedWidthAlternate("", "", 0);
const QVNamedIdentifier FontKeyDefaultGui("", "", 0);
const QVNamedIdentifier FontKeyCaption("", "", 0);
const QVNamedIdentifier FontKeySmallMessage("", "", 0);
const QVNamedIdentifier FontKeyMenu("", "", 0);
const QVNamedIdentifier FontKeyStatus("", "", 0);
const QVNamedIdentifier FontKeyMessage("", "", 0);

namespace {

std::unique_ptr<QVFontManager> g_instance;

// Kind 6 (the menu font again) has no key of its own.
const std::array<std::pair<const QVNamedIdentifier*, int32_t>, 10> kSystemFontKinds{{
    {&FontKeySystem, 1},
    {&FontKeyVariableWidth, 2},
    {&FontKeyFixedWidth, 3},
    {&FontKeyFixedWidthAlternate, 4},
    {&FontKeyDefaultGui, 5},
    {&FontKeyCaption, 7},
    {&FontKeySmallMessage, 8},
    {&FontKeyMenu, 9},
    {&FontKeyStatus, 10},
    {&FontKeyMessage, 11},
}};

}  // namespace

QVFontManager::~QVFontManager() = default;

void QVFontManager::Create() {
  if (g_instance) return;
  // Filled before it is published, so a failing system font leaves no half-filled instance.
  auto instance = std::make_unique<QVFontManager>();
  for (const auto& [key, kind] : kSystemFontKinds) {
    instance->RegisterSystemFont(static_cast<uint32_t>(key->GetID()), kind);
  }
  g_instance = std::move(instance);
}

QVFontManager& QVFontManager::GetInstance() {
  if (!g_instance) ThrowQVException(1);
  return *g_instance;
}

void QVFontManager::Destroy() { g_instance.reset(); }

std::shared_ptr<QVFont> QVFontManager::GetFont(uint32_t id) const {
  const auto found = m_fonts.find(id);
  if (found == m_fonts.end()) ThrowQVException(2);
  return found->second;
}

int32_t QVFontManager::HasFont(uint32_t id) const { return m_fonts.contains(id) ? 1 : 0; }

void QVFontManager::SetFont(uint32_t id, const QVFont& font) {
  auto copy = std::make_shared<QVFont>(font);
  copy->GetNativeFont();
  m_fonts[id] = std::move(copy);
}

void QVFontManager::SetInstanceFont(uint32_t id, const QVFont& font) { GetInstance().SetFont(id, font); }

void QVFontManager::RegisterSystemFont(uint32_t id, int32_t kind) {
  QVNativeFontSeam* seam = QVNativeFontSeam::Get();
  // Without a native font service no system font can be read.
  if (seam == nullptr) ThrowQVException(1);
  double size = 0.0;
  uint32_t style = 0;
  const QVString family = seam->GetSystemFontDescription(kind, size, style);
  m_fonts[id] = std::make_shared<QVFont>(family, size, style);
}

}  // namespace Quivane
