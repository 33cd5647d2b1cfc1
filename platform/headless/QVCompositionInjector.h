#pragma once

#include <cstdint>
#include <vector>

#include "platform/api/QVInputMethodContext.h"
#include "platform/posix/InputMethodMessages.h"

namespace Quivane::Legacy {

// An input method for tests and windows without one: it holds the composition and result
// a test injects, sends the input method's messages to a window, and records where the
// window placed the input method's font, composition window and candidates.
class QVCompositionInjector : public QVInputMethodContext {
 public:
  struct SPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const SPoint&) const = default;
  };

  // The composition message with these parts; a result and a composition may travel in
  // one message.
  int64_t SendComposition(SNativeWindow* window, const QVString& result, const SImeComposition* composition,
                          uint32_t extraFlags = kImeCursorPosition);

  void SetPixelsPerInchY(int32_t pixelsPerInch) { m_pixelsPerInch = pixelsPerInch; }
  void SetTextCharset(uint8_t charset) { m_charset = charset; }
  int32_t GetPixelsPerInchY() const override { return m_pixelsPerInch; }
  uint8_t GetTextCharset() const override { return m_charset; }
  void SetCompositionFont(const SImeFontRecord& font) override { m_fonts.push_back(font); }
  void SetCompositionPoint(int32_t x, int32_t y) override { m_compositionPoints.push_back({x, y}); }
  void SetCompositionDefault() override { ++m_defaults; }
  void SetCandidatePoint(int32_t x, int32_t y) override { m_candidatePoints.push_back({x, y}); }
  bool GetResultString(QVString& result) const override;
  bool GetComposition(SImeComposition& composition) const override;

  const std::vector<SImeFontRecord>& GetFonts() const { return m_fonts; }
  const std::vector<SPoint>& GetCompositionPoints() const { return m_compositionPoints; }
  const std::vector<SPoint>& GetCandidatePoints() const { return m_candidatePoints; }
  int32_t GetDefaultCount() const { return m_defaults; }

 private:
  int32_t m_pixelsPerInch = 96;
  uint8_t m_charset = 0;
  QVString m_result;
  bool m_hasComposition = false;
  SImeComposition m_composition;
  std::vector<SImeFontRecord> m_fonts;
  std::vector<SPoint> m_compositionPoints;
  std::vector<SPoint> m_candidatePoints;
  int32_t m_defaults = 0;
};

}  // namespace Quivane::Legacy
