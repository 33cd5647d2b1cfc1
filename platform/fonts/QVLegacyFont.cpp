#include "platform/fonts/QVLegacyFont.h"

#include <fontconfig/fontconfig.h>
#include <hb-ft.h>
#include <hb.h>

#include <cmath>
#include <cstring>
#include <string>

#include FT_GLYPH_H
#include FT_STROKER_H
#include FT_TRUETYPE_TABLES_H

#include "foundation/QVData.h"
#include "foundation/QVTextEncoding.h"
#include "platform/fonts/FreeTypeLibrary.h"
#include "platform/fonts/TextLayout.h"

namespace Quivane {

namespace {

int32_t Round26(FT_Pos value) { return static_cast<int32_t>((value + 32) >> 6); }
int32_t Ceil26(FT_Pos value) { return static_cast<int32_t>((value + 63) >> 6); }

std::string ToUtf8(std::u16string_view units) {
  QVData bytes;
  QVTextEncoding::ToUTF8(bytes, units.data(), static_cast<int32_t>(units.size()));
  return std::string(reinterpret_cast<const char*>(bytes.GetBuffer()), static_cast<size_t>(bytes.GetSize()));
}

// The face fontconfig picks for the family, weight and slant; null when none loads.
FT_Face MatchFace(const std::string& family, bool bold, bool italic) {
  FT_Library library = SharedFreeTypeLibrary();
  if (library == nullptr) return nullptr;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddDouble(pattern, FC_WEIGHT, FcWeightFromOpenTypeDouble(bold ? 700.0 : 400.0));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) return nullptr;
  FcChar8* file = nullptr;
  int index = 0;
  FT_Face face = nullptr;
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    if (FT_New_Face(library, reinterpret_cast<const char*>(file), index, &face) != 0) face = nullptr;
  }
  FcPatternDestroy(match);
  return face;
}

void CopyBitmap(const FT_Bitmap& bitmap, SGlyphImage& out) {
  out.width = static_cast<int32_t>(bitmap.width);
  out.height = static_cast<int32_t>(bitmap.rows);
  out.pixels.assign(static_cast<size_t>(out.width) * out.height, 0);
  for (int32_t y = 0; y < out.height; ++y) {
    const uint8_t* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
    for (int32_t x = 0; x < out.width; ++x) {
      const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
      const uint8_t value = mono ? ((row[x >> 3] & (0x80 >> (x & 7))) != 0 ? 255 : 0) : row[x];
      out.pixels[static_cast<size_t>(y) * out.width + x] = value;
    }
  }
}

}  // namespace

std::vector<char32_t> ToCodePoints(std::u16string_view units) {
  std::vector<char32_t> points;
  for (size_t i = 0; i < units.size(); ++i) {
    const char16_t unit = units[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      points.push_back(0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else {
      points.push_back(unit);
    }
  }
  return points;
}

std::unique_ptr<QVLegacyFont> QVLegacyFont::Create(const QVString& family, double size, uint32_t style,
                                                   double resolution) {
  const std::u16string_view name = family.View();
  const bool at = !name.empty() && name[0] == u'@';
  if (name.size() >= 32 || ((style & kStyleVertical) != 0 && !at && name.size() >= 31)) return nullptr;
  const double em = std::trunc(size * resolution / 72.0);
  if (!(em >= 1.0) || em > 65535.0) return nullptr;
  FT_Face face =
      MatchFace(ToUtf8(at ? name.substr(1) : name), (style & kStyleBold) != 0, (style & kStyleItalic) != 0);
  if (face == nullptr) return nullptr;
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 ||
      FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em)) != 0) {
    FT_Done_Face(face);
    return nullptr;
  }
  const bool vertical = at || (style & kStyleVertical) != 0;
  return std::unique_ptr<QVLegacyFont>(new QVLegacyFont(face, static_cast<int32_t>(em), style, vertical));
}

std::unique_ptr<QVLegacyFont> QVLegacyFont::CreateForScreen(const QVString& family, double size,
                                                            uint32_t style) {
  return Create(family, size, style, kScreenResolution);
}

QVLegacyFont::QVLegacyFont(FT_Face face, int32_t em, uint32_t style, bool vertical)
    : m_face(face), m_em(em), m_style(style), m_vertical(vertical) {
  m_ascent = Ceil26(face->size->metrics.ascender);
  m_descent = Ceil26(-face->size->metrics.descender);
  m_shaper = hb_ft_font_create_referenced(face);
}

QVLegacyFont::~QVLegacyFont() {
  hb_font_destroy(m_shaper);
  FT_Done_Face(m_face);
}

QVString QVLegacyFont::GetFaceFamily() const {
  QVString family;
  const char* name = m_face->family_name != nullptr ? m_face->family_name : "";
  QVTextEncoding::FromUTF8(family, reinterpret_cast<const uint8_t*>(name),
                           static_cast<int32_t>(std::strlen(name)));
  return family;
}

uint32_t QVLegacyFont::GlyphFor(char32_t codePoint) {
  if (!m_vertical) return FT_Get_Char_Index(m_face, codePoint);
  // FreeType applies no substitution tables: the vertical form comes from shaping the letter
  // alone from top to bottom.
  hb_buffer_t* buffer = hb_buffer_create();
  const uint32_t text = codePoint;
  hb_buffer_add_utf32(buffer, &text, 1, 0, 1);
  hb_buffer_set_direction(buffer, HB_DIRECTION_TTB);
  hb_buffer_guess_segment_properties(buffer);
  hb_shape(m_shaper, buffer, nullptr, 0);
  unsigned int count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
  const uint32_t glyph = count > 0 ? info[0].codepoint : FT_Get_Char_Index(m_face, codePoint);
  hb_buffer_destroy(buffer);
  return glyph;
}

bool QVLegacyFont::LoadGlyph(uint32_t glyph, int32_t flags) {
  return FT_Load_Glyph(m_face, glyph, FT_LOAD_DEFAULT | (m_vertical ? FT_LOAD_VERTICAL_LAYOUT : 0) | flags) ==
         0;
}

int32_t QVLegacyFont::Advance(uint32_t glyph) {
  if (!LoadGlyph(glyph, 0)) return 0;
  const FT_GlyphSlot slot = m_face->glyph;
  return m_vertical ? Round26(slot->metrics.vertAdvance) : Round26(slot->advance.x);
}

double QVLegacyFont::PreciseAdvance(uint32_t glyph) {
  if (!LoadGlyph(glyph, FT_LOAD_NO_HINTING)) return 0.0;
  const FT_GlyphSlot slot = m_face->glyph;
  return (m_vertical ? slot->linearVertAdvance : slot->linearHoriAdvance) / 65536.0;
}

void QVLegacyFont::PenToOrigin(int32_t& dx, int32_t& dy) const {
  dx = 0;
  dy = 0;
  if (!m_vertical) return;
  // The pen is the vertical origin: above the glyph by its vertical bearing, on its centre line.
  const FT_Glyph_Metrics& m = m_face->glyph->metrics;
  dx = Round26(m.vertBearingX - m.horiBearingX);
  dy = Round26(m.horiBearingY + m.vertBearingY);
}

bool QVLegacyFont::RenderGlyph(uint32_t glyph, bool monochrome, SGlyphImage& out) {
  if (!LoadGlyph(glyph, monochrome ? FT_LOAD_TARGET_MONO : 0)) return false;
  const FT_GlyphSlot slot = m_face->glyph;
  if (FT_Render_Glyph(slot, monochrome ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) return false;
  int32_t dx = 0;
  int32_t dy = 0;
  PenToOrigin(dx, dy);
  CopyBitmap(slot->bitmap, out);
  out.left = dx + slot->bitmap_left;
  out.top = dy - slot->bitmap_top;
  return true;
}

bool QVLegacyFont::RenderGlyphOutline(uint32_t glyph, int32_t penWidth, SGlyphImage& out) {
  if (!LoadGlyph(glyph, FT_LOAD_NO_BITMAP)) return false;
  int32_t dx = 0;
  int32_t dy = 0;
  PenToOrigin(dx, dy);
  FT_Glyph image = nullptr;
  if (FT_Get_Glyph(m_face->glyph, &image) != 0) return false;
  FT_Stroker stroker = nullptr;
  bool done = false;
  if (FT_Stroker_New(SharedFreeTypeLibrary(), &stroker) == 0) {
    FT_Stroker_Set(stroker, static_cast<FT_Fixed>(std::max(1, penWidth)) * 32, FT_STROKER_LINECAP_ROUND,
                   FT_STROKER_LINEJOIN_ROUND, 0);
    if (FT_Glyph_Stroke(&image, stroker, 1) == 0 &&
        FT_Glyph_To_Bitmap(&image, FT_RENDER_MODE_MONO, nullptr, 1) == 0) {
      const auto* bitmap = reinterpret_cast<FT_BitmapGlyph>(image);
      CopyBitmap(bitmap->bitmap, out);
      out.left = dx + bitmap->left;
      out.top = dy - bitmap->top;
      done = true;
    }
    FT_Stroker_Done(stroker);
  }
  FT_Done_Glyph(image);
  return done;
}

SSize QVLegacyFont::MeasureString(const QVString& text, int32_t textFlags) {
  if (text.GetLength() == 0) return {};
  const SSizeF exact = TextLayout::Measure(*this, text.View(), textFlags, false);
  return {static_cast<int32_t>(exact.width), static_cast<int32_t>(exact.height)};
}

SSizeF QVLegacyFont::MeasureStringPrecise(const QVString& text, int32_t textFlags) {
  if (text.GetLength() == 0) return {};
  return TextLayout::Measure(*this, text.View(), textFlags, true);
}

int32_t QVLegacyFont::GetMetrics(SFontMetrics& out) {
  if (!FT_IS_SCALABLE(m_face)) return 0;
  const FT_Fixed scale = m_face->size->metrics.y_scale;
  auto pixels = [scale](FT_Short units) { return FT_MulFix(units, scale) / 64.0; };
  out.ascent = m_ascent;
  out.descent = m_descent;
  out.underlinePosition = pixels(m_face->underline_position);
  out.underlineThickness = pixels(m_face->underline_thickness);
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(m_face, FT_SFNT_OS2));
  if (os2 != nullptr) {
    out.strikeOutPosition = pixels(os2->yStrikeoutPosition);
    out.strikeOutThickness = std::abs(pixels(os2->yStrikeoutSize));
  }
  return 1;
}

int32_t QVLegacyFont::GetGlyphBox(char16_t unit, SRect& box, int32_t& advance) {
  if (!LoadGlyph(GlyphFor(unit), 0)) return 0;
  const FT_Glyph_Metrics& m = m_face->glyph->metrics;
  const int32_t width = Round26(m.width);
  const int32_t height = Round26(m.height);
  if (m_vertical) {
    advance = Round26(m.vertAdvance);
    const int32_t originX = Round26(m.vertBearingX);
    const int32_t originY = -Round26(m.vertBearingY);
    box = SRect{originX, advance + originY - height, originX + width, advance + originY};
  } else {
    advance = Round26(m_face->glyph->advance.x);
    const int32_t originX = Round26(m.horiBearingX);
    const int32_t originY = Round26(m.horiBearingY);
    box = SRect{originX, originY - height, originX + width, originY};
  }
  return 1;
}

int32_t QVLegacyFont::GetGlyphInk(const char16_t* units, int32_t count, SRect& ink, int32_t& advance) {
  if (units == nullptr || (count != 1 && count != 2)) return 0;
  const std::vector<char32_t> points = ToCodePoints(std::u16string_view(units, static_cast<size_t>(count)));
  if (!LoadGlyph(GlyphFor(points[0]), 0)) return 0;
  const FT_Glyph_Metrics& m = m_face->glyph->metrics;
  const int32_t left = Round26(m_vertical ? m.vertBearingX : m.horiBearingX);
  const int32_t top = m_vertical ? Round26(m.vertBearingY) : -Round26(m.horiBearingY);
  ink = SRect{left, top, left + Round26(m.width), top + Round26(m.height)};
  advance = m_vertical ? Round26(m.vertAdvance) : Round26(m_face->glyph->advance.x);
  return 1;
}

int32_t QVLegacyFont::GetCharABC(char16_t unit, int32_t& a, int32_t& b, int32_t& c) {
  if (FT_Load_Glyph(m_face, FT_Get_Char_Index(m_face, unit), FT_LOAD_DEFAULT) != 0) return 0;
  const FT_Glyph_Metrics& m = m_face->glyph->metrics;
  a = Round26(m.horiBearingX);
  b = Round26(m.width);
  c = Round26(m_face->glyph->advance.x) - a - b;
  return 1;
}

int32_t QVLegacyFont::HasGlyph(char16_t unit, int32_t count) {
  if (count == 2) return 1;
  return FT_Get_Char_Index(m_face, unit) != 0 ? 1 : 0;
}

double QVLegacyFont::MeasureChar(const char16_t* units, int32_t count) {
  if (units == nullptr || count < 1) return 0.0;
  const std::vector<char32_t> points = ToCodePoints(std::u16string_view(units, count >= 2 ? 2 : 1));
  return points.empty() ? 0.0 : Advance(GlyphFor(points[0]));
}

}  // namespace Quivane
