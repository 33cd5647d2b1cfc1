#include "platform/fonts/SystemFonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>

#include "foundation/QVException.h"
#include "foundation/QVTextEncoding.h"
#include "platform/fonts/FreeTypeLibrary.h"

namespace Quivane {

namespace {

QVString FromUtf8(const FcChar8* text) {
  QVString out;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text);
  QVTextEncoding::FromUTF8(out, bytes,
                           static_cast<int32_t>(std::strlen(reinterpret_cast<const char*>(text))));
  return out;
}

struct SLessUnits {
  bool operator()(const QVString& a, const QVString& b) const { return QVString::Compare(a, b) < 0; }
};

int32_t StyleBits(FcPattern* pattern) {
  int weight = FC_WEIGHT_REGULAR;
  int slant = FC_SLANT_ROMAN;
  FcPatternGetInteger(pattern, FC_WEIGHT, 0, &weight);
  FcPatternGetInteger(pattern, FC_SLANT, 0, &slant);
  // Only the exact bold weight counts as bold.
  return (weight == FC_WEIGHT_BOLD ? 1 : 0) | (slant != FC_SLANT_ROMAN ? 2 : 0);
}

// Calls visit for every installed face with its first family name, skipping vertical names.
template <typename Visit>
bool ForEachFace(Visit visit) {
  SharedFreeTypeLibrary();
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_WEIGHT, FC_SLANT, FC_SIZE, nullptr);
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  if (set == nullptr) return false;
  for (int i = 0; i < set->nfont; ++i) {
    FcChar8* family = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch || family[0] == '@')
      continue;
    visit(FromUtf8(family), set->fonts[i]);
  }
  FcFontSetDestroy(set);
  return true;
}

}  // namespace

QVString GetSystemFontDescription(int32_t kind, double& size, uint32_t& style) {
  if (kind < 1 || kind > 11) ThrowQVException(1);
  SharedFreeTypeLibrary();
  FcPattern* pattern =
      FcNameParse(reinterpret_cast<const FcChar8*>(kind == 3 || kind == 4 ? "monospace" : "sans-serif"));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  FcChar8* family = nullptr;
  if (match == nullptr || FcPatternGetString(match, FC_FAMILY, 0, &family) != FcResultMatch) {
    if (match != nullptr) FcPatternDestroy(match);
    ThrowQVException(1);
  }
  QVString name = FromUtf8(family);
  FcPatternDestroy(match);
  size = kind == 8 ? kInterfaceFontSize * 0.75 : kInterfaceFontSize;
  style = 0;
  return name;
}

void EnumerateFontFamilyNames(std::vector<QVString>& out) {
  std::set<QVString, SLessUnits> names;
  if (!ForEachFace([&](const QVString& family, FcPattern*) { names.insert(family); })) return;
  out.assign(names.begin(), names.end());
}

void EnumerateFontFaces(std::vector<SInstalledFont>& out) {
  std::vector<SInstalledFont> faces;
  const bool listed = ForEachFace([&](const QVString& family, FcPattern* pattern) {
    const int32_t style = StyleBits(pattern);
    const bool known = std::any_of(faces.begin(), faces.end(), [&](const SInstalledFont& face) {
      return face.style == style && QVString::IsEqual(face.family, family);
    });
    double size = 0.0;
    FcPatternGetDouble(pattern, FC_SIZE, 0, &size);
    if (!known) faces.push_back({family, size, style});
  });
  if (!listed) return;
  std::stable_sort(faces.begin(), faces.end(), [](const SInstalledFont& a, const SInstalledFont& b) {
    const int order = QVString::Compare(a.family, b.family);
    return order != 0 ? order < 0 : a.style < b.style;
  });
  out = std::move(faces);
}

}  // namespace Quivane
