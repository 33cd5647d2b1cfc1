#pragma once

#include <cstdint>
#include <vector>

#include "foundation/QVString.h"

namespace Quivane::Legacy {

// Attributes of composition characters, as input methods report them.
constexpr uint8_t kImeAttrInput = 0;
constexpr uint8_t kImeAttrTargetConverted = 1;
constexpr uint8_t kImeAttrConverted = 2;
constexpr uint8_t kImeAttrTargetNotConverted = 3;
constexpr uint8_t kImeAttrInputError = 4;

// The font the input method draws candidates near: a logical font record.
struct SImeFontRecord {
  int32_t height = 0;
  int32_t width = 0;
  int32_t escapement = 0;
  int32_t weight = 400;
  uint8_t italic = 0;
  uint8_t underline = 0;
  uint8_t strikeOut = 0;
  uint8_t charSet = 0;
  uint8_t outPrecision = 3;
  uint8_t clipPrecision = 2;
  uint8_t quality = 1;
  uint8_t pitchAndFamily = 0x32;
  QVString faceName;
};

// The composition the input method holds: its text, one attribute per unit, the clause
// boundaries (0 first, the text's length last) and the cursor.
struct SImeComposition {
  QVString text;
  std::vector<uint8_t> attributes;
  std::vector<int32_t> clauses;
  int32_t cursor = 0;
};

// The input method's side of one window: where the handlers of its messages read the
// composition and the result, and where they place its windows. The X back end speaks XIM
// through it; tests inject compositions through a scripted one.
class QVInputMethodContext {
 public:
  virtual ~QVInputMethodContext() = default;

  virtual int32_t GetPixelsPerInchY() const = 0;
  virtual uint8_t GetTextCharset() const = 0;
  virtual void SetCompositionFont(const SImeFontRecord& font) = 0;
  // Composition window at a client point, or where the input method likes.
  virtual void SetCompositionPoint(int32_t x, int32_t y) = 0;
  virtual void SetCompositionDefault() = 0;
  // The first candidate window at a client point.
  virtual void SetCandidatePoint(int32_t x, int32_t y) = 0;
  virtual bool GetResultString(QVString& result) const = 0;
  virtual bool GetComposition(SImeComposition& composition) const = 0;
};

}  // namespace Quivane::Legacy
