#pragma once

#include <array>
#include <cstdint>

#include "foundation/QVData.h"
#include "foundation/QVString.h"
#include "foundation/SRange.h"
#include "text/RunList.h"

namespace Quivane {

// A UTF-16 text with fifteen attribute run lists, one per attribute kind. The rich string
// stores runs as packed records and keeps them consistent while the text is edited; what
// a payload means is the business of whoever sets it. Copies share the text and the lists
// until one of them changes (copy on write of the buffers).
class QVRichString {
 public:
  // Attribute kinds: the codes that name the lists (also in undo records and on the clipboard).
  enum EKind : int {
    kFont = 1,
    kAlignment = 2,
    kStringValue = 3,
    kInlineObject = 4,
    kShortValue = 5,
    kCharBox = 6,
    kParagraphFormat = 7,
    kAnnotation = 8,
    kRuby = 9,
    kUnderline = 10,
    kStrikeOut = 11,
    kMixedFont = 12,
    kOutline = 13,
    kLineSpacing = 14,
    kWordSpacing = 15,
  };
  static constexpr int kKindCount = 15;
  // Byte offset of the paragraph-break flag inside an inline object's payload.
  static constexpr int32_t kInlineObjectBreakFlag = 24;

  QVRichString() = default;
  QVRichString(const QVRichString& other) = default;
  QVRichString& operator=(const QVRichString& other) = default;
  virtual ~QVRichString() = default;

  void Assign(const QVRichString& other) { *this = other; }
  void Clear();
  void ClearRuns();
  void CopyRunsFrom(const QVRichString& other) { m_lists = other.m_lists; }
  void SetText(const QVString& text);
  void SetTextFromRange(const QVString& text, const SRange& range);
  void AssignRange(const QVRichString& other, const SRange& range);

  const QVString& GetText() const { return m_text; }
  int32_t GetLength() const { return m_text.GetLength(); }
  char16_t GetCharAt(int32_t index) const { return m_text.At(index); }
  const char16_t* GetBuffer() const { return m_text.GetBuffer(); }

  // Kind 0 and codes outside 1-15 select the font list.
  QVData& GetRunList(int kind) { return m_lists[SlotOf(kind)]; }
  const QVData& GetRunList(int kind) const { return m_lists[SlotOf(kind)]; }
  int32_t CountRuns(int kind) const { return RunList::Count(GetRunList(kind)); }
  QVData& GetFontRuns() { return GetRunList(kFont); }
  QVData& GetMixedFontRuns() { return GetRunList(kMixedFont); }
  QVData& GetAlignmentRuns() { return GetRunList(kAlignment); }
  QVData& GetStringValueRuns() { return GetRunList(kStringValue); }
  QVData& GetInlineObjectRuns() { return GetRunList(kInlineObject); }
  QVData& GetShortValueRuns() { return GetRunList(kShortValue); }
  QVData& GetCharBoxRuns() { return GetRunList(kCharBox); }
  QVData& GetParagraphFormatRuns() { return GetRunList(kParagraphFormat); }
  QVData& GetAnnotationRuns() { return GetRunList(kAnnotation); }
  QVData& GetRubyRuns() { return GetRunList(kRuby); }
  QVData& GetUnderlineRuns() { return GetRunList(kUnderline); }
  QVData& GetStrikeOutRuns() { return GetRunList(kStrikeOut); }
  QVData& GetOutlineRuns() { return GetRunList(kOutline); }
  QVData& GetLineSpacingRuns() { return GetRunList(kLineSpacing); }
  QVData& GetWordSpacingRuns() { return GetRunList(kWordSpacing); }

  // The range of the last line, keeping its final line break.
  SRange GetLastLineRange() const;

  // Text editing; every list follows the characters.
  void Append(const char16_t* units, int32_t count);
  void Insert(int32_t position, const char16_t* units, int32_t count);
  void Replace(const SRange& range, const char16_t* units, int32_t count);
  void Delete(const SRange& range);
  void InsertString(int32_t position, const QVString& text) {
    Insert(position, text.GetBuffer(), text.GetLength());
  }
  void ReplaceString(const SRange& range, const QVString& text) {
    Replace(range, text.GetBuffer(), text.GetLength());
  }
  void InsertRich(int32_t position, const QVRichString& other);
  void AppendRich(const QVRichString& other) { InsertRich(GetLength(), other); }
  void ReplaceRich(const SRange& range, const QVRichString& other);

  // Run transfer between rich strings. Kinds 2 and 7 travel together, and so do 3 and 6.
  void CopyRunsInRange(const QVRichString& other, const SRange& range);
  void ExtractRunsOfKind(int kind, const QVRichString& other, const SRange& range);
  void PasteRuns(const SRange& range, const QVRichString& other);
  void PasteRunsOfKind(int kind, const SRange& range, const QVRichString& other);

  SRange GetParagraphRange(const SRange& range) const;
  // From the first ruby run overlapping the range to the last consecutive one still
  // overlapping it; {0, -1} when none does.
  SRange GetRubySpan(const SRange& range) const;

  // Per-kind runs. Paragraph kinds (2, 7, 14) widen the range to whole paragraphs.
  void SetRun(int kind, const SRange& range, int mode, const void* payload, int32_t payloadSize);
  void ClearRun(int kind, const SRange& range);
  // The payload size of the run at the position (its payload copied up to capacity bytes and
  // its range given), or 0 with the range of the gap holding the position.
  int32_t GetRun(int kind, int32_t position, void* out, int32_t capacity, SRange& range,
                 bool includeEmpty) const;
  bool Collect(int kind, const SRange& range, QVData& out) const;

  void AdjustForInsert(const SRange& range);
  void AdjustForDelete(const SRange& range, bool keepEmpty);
  void InsertRunsAt(int32_t position, const QVRichString& other);
  void Normalize();

 private:
  static int SlotOf(int kind);
  static bool IsParagraphKind(int kind);
  static bool GrowsAtEnd(int kind);
  // Joins after deleting: equal neighbours everywhere but the inline objects and the ruby,
  // joinable pairs of ruby.
  void JoinAfterDelete();
  void ExtendParagraphLists(const SRange& range, bool insertion);
  void PasteKind(int kind, const SRange& range, const QVRichString& other);
  // The range limited to the text.
  SRange Limited(const SRange& range) const;

  QVString m_text;
  // In declaration order of the kinds 1, 12, 2-11, 13, 14, 15.
  std::array<QVData, kKindCount> m_lists;
};

}  // namespace Quivane
