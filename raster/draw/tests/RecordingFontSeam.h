#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/QVException.h"
#include "raster/draw/QVNativeFontSeam.h"
#include "raster/tests/PixelPoke.h"

namespace Quivane {

// A native font of the recording service: its serial number tells which creation made it.
class RecordedFont : public QVNativeFontRecord {
 public:
  RecordedFont(int32_t serialNumber, int32_t& live) : serial(serialNumber), m_live(live) { ++m_live; }
  ~RecordedFont() override { --m_live; }

  const int32_t serial;

 private:
  int32_t& m_live;
};

// Stands in for the system's fonts: records what it is asked, answers with set values and
// lays rendered images out at the size asked for.
class RecordingFontSeam : public QVNativeFontSeam {
 public:
  struct SCreation {
    QVString family;
    double size = 0.0;
    uint32_t style = 0;
    double resolution = 0.0;  // 0 for the screen's
  };
  // One drawing or rendering request.
  struct SRequest {
    std::string name;
    int32_t serial = 0;
    QVString text;
    SSize size;
    int32_t flags = 0;
    std::vector<double> positions;
    std::vector<float> place;  // x, y or left, top, right, bottom
    int32_t alignment = 0;
    uint8_t red = 0;
    uint8_t alpha = 0;
    SRect limit;
    QVVOffscreen* image = nullptr;
  };

  RecordingFontSeam() { Install(this); }
  ~RecordingFontSeam() override { Install(nullptr); }

  std::unique_ptr<QVNativeFontRecord> CreateNativeFont(const QVString& family, double size, uint32_t style,
                                                       double resolution) override {
    creations.push_back({family, size, style, resolution});
    return Make();
  }
  std::unique_ptr<QVNativeFontRecord> CreateNativeFontForScreen(const QVString& family, double size,
                                                                uint32_t style) override {
    creations.push_back({family, size, style, 0.0});
    return Make();
  }
  SSize MeasureText(QVNativeFontRecord& font, const QVString& text, int32_t textFlags) override {
    Note("MeasureText", font, text, textFlags);
    return measured;
  }
  SSizeF MeasureTextF(QVNativeFontRecord& font, const QVString& text, int32_t textFlags) override {
    Note("MeasureTextF", font, text, textFlags);
    return measuredF;
  }
  void RenderTextCoverage(QVNativeFontRecord& font, const QVVOffscreen::Pointer& output, const QVString& text,
                          const SSize& size, int32_t textFlags) override {
    Note("RenderTextCoverage", font, text, textFlags).size = size;
    requests.back().image = output.get();
    LayOut(*output, size);
  }
  void RenderTextCoveragePositioned(QVNativeFontRecord& font, const QVVOffscreen::Pointer& output,
                                    const QVString& text, const SSize& size,
                                    const std::vector<double>& positions) override {
    SRequest& request = Note("RenderTextCoveragePositioned", font, text, 0);
    request.size = size;
    request.positions = positions;
    request.image = output.get();
    LayOut(*output, size);
  }
  void DrawTextOnImage(QVNativeFontRecord& font, const QVVOffscreen::Pointer& target, float x, float y,
                       const QVString& text, int32_t alignment, int32_t textFlags, const QVRGBColor& colour,
                       const QVChannel& alpha, const SRect& limit) override {
    NoteDrawing("DrawTextOnImage", font, target, {x, y}, text, alignment, textFlags, colour, alpha, limit);
  }
  void DrawTextInRect(QVNativeFontRecord& font, const QVVOffscreen::Pointer& target, float left, float top,
                      float right, float bottom, const QVString& text, int32_t alignment, int32_t textFlags,
                      const QVRGBColor& colour, const QVChannel& alpha, const SRect& limit) override {
    NoteDrawing("DrawTextInRect", font, target, {left, top, right, bottom}, text, alignment, textFlags,
                colour, alpha, limit);
  }
  void RenderGlyph1Bit(QVNativeFontRecord& font, QVBitmap1Bit&, const char16_t*, int32_t, const SPoint&,
                       const SSize&) override {
    Note("RenderGlyph1Bit", font, QVString(), 0);
  }
  void RenderGlyphOutline1Bit(QVNativeFontRecord& font, QVBitmap1Bit&, const char16_t*, int32_t,
                              const SPoint&, const SSize&, int32_t) override {
    Note("RenderGlyphOutline1Bit", font, QVString(), 0);
  }
  int32_t GetOutlineMetrics(QVNativeFontRecord& font, SFontMetrics& out) override {
    Note("GetOutlineMetrics", font, QVString(), 0);
    out.ascent = 11.0;
    out.strikeOutThickness = 1.5;
    return 1;
  }
  int32_t GetGlyphBox(QVNativeFontRecord& font, char16_t letter, SRect& box, int32_t& advance) override {
    Note("GetGlyphBox", font, QVString(std::u16string_view(&letter, 1)), 0);
    box = {1, -9, 7, 0};
    advance = 8;
    return 1;
  }
  int32_t GetGlyphInk(QVNativeFontRecord& font, const char16_t* letter, int32_t length, SRect& ink,
                      int32_t& advance) override {
    Note("GetGlyphInk", font, QVString(std::u16string_view(letter, static_cast<size_t>(length))), 0);
    ink = {1, -9, 7, 0};
    advance = 8;
    return 1;
  }
  int32_t GetCharWidths(QVNativeFontRecord& font, char16_t letter, int32_t& a, int32_t& b,
                        int32_t& c) override {
    Note("GetCharWidths", font, QVString(std::u16string_view(&letter, 1)), 0);
    a = -1;
    b = 6;
    c = 2;
    return 1;
  }
  int32_t HasGlyph(QVNativeFontRecord& font, char16_t letter, int32_t length) override {
    Note("HasGlyph", font, QVString(std::u16string_view(&letter, 1)), length);
    return letter == u'A' ? 1 : 0;
  }
  // Models the system: kinds 8 and 11 are both the 9-point message font, kind 8 at 0.75 of
  // its size; kinds outside 1..11, and `failingKind`, cannot be read.
  QVString GetSystemFontDescription(int32_t kind, double& size, uint32_t& style) override {
    kindsAsked.push_back(kind);
    if (kind < 1 || kind > 11 || kind == failingKind) ThrowQVException(1);
    if (kind == 8 || kind == 11) {
      size = kind == 8 ? 9.0 * 0.75 : 9.0;
      style = 0;
      return QVString("Message Sans");
    }
    size = 10.0 + kind;
    style = static_cast<uint32_t>(kind) & 0xF;
    return QVString(("Kind " + std::to_string(kind)).c_str());
  }

  // The coverage rendered images get, as a function of the pixel; none when unset.
  uint8_t (*coverage)(int32_t x, int32_t y) = nullptr;
  bool failCreation = false;
  SSize measured{10, 7};
  SSizeF measuredF{10.25f, 7.0f};
  int32_t failingKind = 0;

  std::vector<SCreation> creations;
  std::vector<SRequest> requests;
  std::vector<int32_t> kindsAsked;
  int32_t liveFonts = 0;

 private:
  std::unique_ptr<QVNativeFontRecord> Make() {
    if (failCreation) return nullptr;
    return std::make_unique<RecordedFont>(static_cast<int32_t>(creations.size()), liveFonts);
  }
  SRequest& Note(const char* name, QVNativeFontRecord& font, const QVString& text, int32_t flags) {
    SRequest request;
    request.name = name;
    request.serial = static_cast<RecordedFont&>(font).serial;
    request.text = text;
    request.flags = flags;
    requests.push_back(request);
    return requests.back();
  }
  void NoteDrawing(const char* name, QVNativeFontRecord& font, const QVVOffscreen::Pointer& target,
                   std::vector<float> place, const QVString& text, int32_t alignment, int32_t flags,
                   const QVRGBColor& colour, const QVChannel& alpha, const SRect& limit) {
    SRequest& request = Note(name, font, text, flags);
    request.place = std::move(place);
    request.alignment = alignment;
    request.red = colour.GetRed8();
    request.alpha = alpha.Get8();
    request.limit = limit;
    request.image = target.get();
  }
  void LayOut(QVVOffscreen& output, const SSize& size) {
    output.SetupSingleChannel(static_cast<uint32_t>(size.width), static_cast<uint32_t>(size.height), 1);
    if (coverage == nullptr) return;
    for (int32_t y = 0; y < size.height; ++y) {
      for (int32_t x = 0; x < size.width; ++x) PokePixel(output, x, y, coverage(x, y), {});
    }
  }
};

}  // namespace Quivane
