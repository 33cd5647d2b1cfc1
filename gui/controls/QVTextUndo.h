#pragma once

#include <cstdint>

#include "foundation/QVString.h"
#include "foundation/SRange.h"

namespace Quivane {

// One step of a text input's own history: applying it writes its text over its range.
// Undoing a step first captures what the range holds now as the step for the other way.
class QVTextUndo {
 public:
  // What made the step; a typing, Backspace or Delete run takes further edits of its kind
  // until the run is closed.
  enum Kind : int32_t { kClosed = 0, kTyping = 1, kBackspace = 2, kForwardDelete = 3, kComposition = 4 };

  QVTextUndo(const SRange& range, const QVString& text) : m_range(range), m_text(text) {}

  int32_t GetKind() const { return m_kind; }
  void SetKind(int32_t kind) { m_kind = kind; }
  const SRange& GetRange() const { return m_range; }
  void SetRange(const SRange& range) { m_range = range; }
  const QVString& GetString() const { return m_text; }
  void SetString(const QVString& text) { m_text = text; }
  bool IsEmpty() const { return m_text.GetLength() == 0 && m_range.length <= 0; }

 private:
  int32_t m_kind = kClosed;
  SRange m_range;
  QVString m_text;
};

}  // namespace Quivane
