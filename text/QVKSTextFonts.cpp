// Font selection of the laid-out text: the font of each word and ruby character, and the
// family that stands in when the chosen one cannot show a character.
#include "text/GlyphMeasure.h"
#include "text/InstalledFontFamilies.h"
#include "text/QVFontListManager.h"
#include "text/QVKSText.h"

namespace Quivane {

namespace {

// Fonts are made at 72 dpi so that the size is the em in layout pixels.
std::shared_ptr<QVFont> MakeFont(const QVString& family, double size, uint32_t style) {
  return std::make_shared<QVFont>(family, size, style, 72.0);
}

bool HasCharacters(const QVFont& font, const char16_t* characters, int32_t count) {
  return FontCanBeMade(font) && font.HasGlyph(characters[0], count) != 0;
}

bool SameFamily(const QVString& a, const QVString& b) {
  return QVString::IsEqual(a, b, QVString::kIgnoreCase);
}

char32_t KeyOf(const char16_t* characters, int32_t count) {
  return count == 2 ? (static_cast<char32_t>(characters[0]) << 16 | characters[1]) : characters[0];
}

}  // namespace

const QVString& QVKSText::DefaultFamily() const {
  // The resource string is read once per text: it is asked for every fallback.
  if (!m_defaultFamily) m_defaultFamily = GetFontListManager().GetFallbackDefaultFamilyName();
  return *m_defaultFamily;
}

const QVKSFontInfo* QVKSText::FindFontInfo(const QVString& family) const {
  for (const auto& info : m_fontInfos) {
    if (SameFamily(info->GetFontName(), family)) return info.get();
  }
  return nullptr;
}

void QVKSText::AddFontInfo(const QVString& family, const std::shared_ptr<QVFont>& font) {
  m_fontInfos.insert(m_fontInfos.begin(), std::make_unique<QVKSFontInfo>(font, family));
}

int32_t QVKSText::FontInfoHasGlyphs(const char16_t* characters, int32_t count, const QVString& family) const {
  const QVKSFontInfo* info = FindFontInfo(family);
  if (info == nullptr) return -1;
  return HasCharacters(*info->GetFont(), characters, count) ? 1 : 0;
}

bool QVKSText::FindCachedFallbackFont(const char16_t* characters, int32_t count, QVString& family) const {
  const auto cachedWith = [&](const QVString& candidate) {
    for (const auto& info : m_fontInfos) {
      // Exact names here: the cache is searched for the candidate as enumerated.
      if (info->GetFontName() == candidate && HasCharacters(*info->GetFont(), characters, count)) return true;
    }
    return false;
  };
  const QVString& preferred = DefaultFamily();
  if (cachedWith(preferred)) {
    family = preferred;
    return true;
  }
  for (const QVString& candidate : GetInstalledFontFamilies()) {
    if (cachedWith(candidate)) {
      family = candidate;
      return true;
    }
  }
  return false;
}

std::shared_ptr<QVFont> QVKSText::CreateWordFont(const QVKSTextWord& word, bool vertical, int32_t scale,
                                                 bool checkGlyphs, int32_t& usedVertical,
                                                 QVString& usedFamily) {
  // Vertical writing has no italic.
  const uint32_t style =
      vertical ? ((word.styleFlags & QVKSTextWord::kBold) | 0x10) : (word.styleFlags & 0x3);
  const double size = word.fontSize * scale;
  usedVertical = vertical ? 1 : 0;
  usedFamily = word.fontName;
  std::shared_ptr<QVFont> font = MakeFont(word.fontName, size, style);
  const int32_t length = word.text.GetLength();
  // A size no font can be made at measures and draws nothing in any family.
  if (!checkGlyphs || IsLineBreak(word) || length == 0 || !FontCanBeMade(size)) return font;
  const char16_t* characters = word.text.GetBuffer();
  const int32_t count = QVString::IsSurrogate(characters[0]) && length >= 2 ? 2 : 1;
  if (const QVKSFontInfo* info = FindFontInfo(word.fontName)) {
    if (HasCharacters(*info->GetFont(), characters, count)) return font;
  } else {
    AddFontInfo(word.fontName, font);
    if (HasCharacters(*font, characters, count)) return font;
  }
  QVString cached;
  // Where no installed family had the characters, no cached one can have them.
  if (!IsKnownInNoFamily(KeyOf(characters, count)) && FindCachedFallbackFont(characters, count, cached)) {
    usedFamily = cached;
    return MakeFont(cached, size, style);
  }
  std::shared_ptr<QVFont> fallback = SearchInstalledFamilies(characters, count, size, style, usedFamily);
  return fallback ? fallback : font;
}

std::shared_ptr<QVFont> QVKSText::SearchInstalledFamilies(const char16_t* characters, int32_t count,
                                                          double size, uint32_t style, QVString& usedFamily) {
  const QVString& preferred = DefaultFamily();
  usedFamily = preferred;
  const char32_t key = KeyOf(characters, count);
  // A candidate: skipped (null) when it is known to lack the characters; the last one is
  // taken untested; any other is tested and, when it has them, cached.
  const auto tryCandidate = [&](const QVString& candidate, bool last) -> std::shared_ptr<QVFont> {
    const QVKSFontInfo* info = FindFontInfo(candidate);
    if (info != nullptr && !HasCharacters(*info->GetFont(), characters, count)) return nullptr;
    if (!last && info == nullptr && IsFamilyKnownWithout(candidate, key)) return nullptr;
    std::shared_ptr<QVFont> font = MakeFont(candidate, size, style);
    if (last || info != nullptr) return font;
    if (HasCharacters(*font, characters, count)) {
      AddFontInfo(candidate, font);
      return font;
    }
    RememberFamilyWithout(candidate, key);
    return nullptr;
  };
  // The default family, every other installed family, then the default once more. Once no
  // installed family had the characters, the families between are not visited again.
  std::shared_ptr<QVFont> font = tryCandidate(preferred, false);
  if (!font && !IsKnownInNoFamily(key)) {
    for (const QVString& family : GetInstalledFontFamilies()) {
      if (SameFamily(family, preferred)) continue;
      font = tryCandidate(family, false);
      if (font) {
        usedFamily = family;
        return font;
      }
    }
    RememberInNoFamily(key);
  }
  if (!font) font = tryCandidate(preferred, true);
  return font;
}

std::shared_ptr<QVFont> QVKSText::CreateRubiFont(const QVKSTextRubi& rubi, const char16_t* characters,
                                                 int32_t count, bool vertical, int32_t scale,
                                                 bool checkGlyphs, int32_t& usedVertical) {
  const double size = rubi.size * scale;
  // Ruby characters are always bold.
  const uint32_t style = QVKSTextWord::kBold | (vertical ? 0x10u : 0u);
  usedVertical = vertical ? 1 : 0;
  std::shared_ptr<QVFont> font = MakeFont(rubi.fontName, size, style);
  if (!checkGlyphs || count <= 0 || !FontCanBeMade(size)) return font;
  int32_t has = FontInfoHasGlyphs(characters, count, rubi.fontName);
  if (has < 0) {
    AddFontInfo(rubi.fontName, font);
    has = HasCharacters(*font, characters, count) ? 1 : 0;
  }
  return has == 1 ? font : MakeFont(DefaultFamily(), size, style);
}

}  // namespace Quivane
