#include "text/QVRichString.h"

#include <algorithm>
#include <cstring>

namespace Quivane {

namespace {

constexpr int kAllKinds[] = {1, 12, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15};
constexpr int kParagraphKinds[] = {QVRichString::kAlignment, QVRichString::kParagraphFormat,
                                   QVRichString::kLineSpacing};

bool IsLineBreak(char16_t unit) { return unit == u'\r' || unit == u'\n' || unit == u'\f'; }

int32_t ReadInt32At(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

// The runs of inline objects whose paragraph-break flag is set, in order.
std::vector<SRange> FlaggedInlineObjects(const QVData& list) {
  std::vector<SRange> flagged;
  const int32_t count = RunList::Count(list);
  for (int32_t i = 0; i < count; ++i) {
    uint8_t record[SRunHeader::kSize + QVRichString::kInlineObjectBreakFlag + 4] = {};
    RunList::GetAt(list, i, record, sizeof record);
    const int32_t payloadSize = ReadInt32At(record + 12);
    if (payloadSize < QVRichString::kInlineObjectBreakFlag + 4) continue;
    if (ReadInt32At(record + SRunHeader::kSize + QVRichString::kInlineObjectBreakFlag) != 0) {
      flagged.push_back({ReadInt32At(record), ReadInt32At(record + 4)});
    }
  }
  return flagged;
}

int32_t EndOf(const SRange& range) { return range.start + range.length; }

}  // namespace

int QVRichString::SlotOf(int kind) {
  if (kind < 1 || kind > kKindCount) return 0;
  if (kind == kMixedFont) return 1;
  if (kind == kFont) return 0;
  return kind < kMixedFont ? kind : kind - 1;
}

bool QVRichString::IsParagraphKind(int kind) {
  return kind == kAlignment || kind == kParagraphFormat || kind == kLineSpacing;
}

bool QVRichString::GrowsAtEnd(int kind) {
  switch (kind) {
    case kFont:
    case kMixedFont:
    case kShortValue:
    case kUnderline:
    case kStrikeOut:
    case kOutline:
    case kWordSpacing:
      return true;
    default:
      return false;
  }
}

void QVRichString::Clear() {
  m_text.Empty();
  ClearRuns();
}

void QVRichString::ClearRuns() {
  for (QVData& list : m_lists) list.Empty();
}

void QVRichString::SetText(const QVString& text) {
  m_text = text;
  ClearRuns();
}

void QVRichString::SetTextFromRange(const QVString& text, const SRange& range) {
  SRange limited = range;
  if (SRange::Clamp(limited, {0, text.GetLength()})) {
    m_text = QVString(text, limited);
  } else {
    m_text.Empty();
  }
  ClearRuns();
}

void QVRichString::AssignRange(const QVRichString& other, const SRange& range) {
  const QVRichString source = other;
  SRange limited = range;
  if (!SRange::Clamp(limited, {0, source.GetLength()})) {
    Clear();
    return;
  }
  m_text = QVString(source.m_text, limited);
  for (int kind : kAllKinds) RunList::Extract(GetRunList(kind), source.GetRunList(kind), limited);
}

SRange QVRichString::GetLastLineRange() const {
  const int32_t length = GetLength();
  if (length == 0) return {0, 0};
  const char16_t* text = GetBuffer();
  int32_t scan = length;
  if (length >= 2 && text[length - 1] == u'\n') {
    --scan;
    if (text[scan - 1] == u'\r') --scan;
  }
  while (scan > 0 && text[scan - 1] != u'\r' && text[scan - 1] != u'\n') --scan;
  return {scan, length - scan};
}

SRange QVRichString::Limited(const SRange& range) const {
  SRange limited = range;
  SRange::Clamp(limited, {0, GetLength()});
  return limited;
}

void QVRichString::Append(const char16_t* units, int32_t count) { Insert(GetLength(), units, count); }

void QVRichString::Insert(int32_t position, const char16_t* units, int32_t count) {
  if (count <= 0 || position < 0) return;
  const int32_t at = std::min(position, GetLength());
  m_text.Insert(at, units, count);
  AdjustForInsert({at, count});
}

void QVRichString::Replace(const SRange& range, const char16_t* units, int32_t count) {
  if (count < 0) return;
  const SRange limited = Limited(range);
  if (limited.length <= 0) return;
  // The new text goes in at the end first, so it takes what typing there would take.
  if (count > 0) {
    m_text.Insert(EndOf(limited), units, count);
    AdjustForInsert({EndOf(limited), count});
  }
  m_text.Delete(limited);
  AdjustForDelete(limited, false);
}

void QVRichString::Delete(const SRange& range) {
  const SRange limited = Limited(range);
  if (limited.length <= 0) return;
  m_text.Delete(limited);
  AdjustForDelete(limited, true);
}

void QVRichString::InsertRich(int32_t position, const QVRichString& other) {
  if (position < 0) return;
  const QVRichString source = other;
  const int32_t at = std::min(position, GetLength());
  m_text.Insert(at, source.m_text);
  InsertRunsAt(at, source);
}

void QVRichString::ReplaceRich(const SRange& range, const QVRichString& other) {
  if (range.length <= 0) {
    InsertRich(range.start, other);
    return;
  }
  const SRange limited = Limited(range);
  if (limited.length <= 0) return;
  const QVRichString source = other;
  Delete(limited);
  InsertRich(limited.start, source);
}

void QVRichString::CopyRunsInRange(const QVRichString& other, const SRange& range) {
  const QVRichString source = other;
  for (int kind : kAllKinds) RunList::Extract(GetRunList(kind), source.GetRunList(kind), range);
}

void QVRichString::ExtractRunsOfKind(int kind, const QVRichString& other, const SRange& range) {
  if (kind < 1 || kind > kKindCount) return;
  const QVRichString source = other;
  RunList::Extract(GetRunList(kind), source.GetRunList(kind), range);
  const int partner = kind == kAlignment         ? kParagraphFormat
                      : kind == kParagraphFormat ? kAlignment
                      : kind == kStringValue     ? kCharBox
                      : kind == kCharBox         ? kStringValue
                                                 : 0;
  if (partner != 0) RunList::Extract(GetRunList(partner), source.GetRunList(partner), range);
}

void QVRichString::PasteKind(int kind, const SRange& range, const QVRichString& other) {
  RunList::Paste(GetRunList(kind), range.start, range.length, other.GetRunList(kind));
}

void QVRichString::PasteRuns(const SRange& range, const QVRichString& other) {
  const QVRichString source = other;
  for (int kind : kAllKinds) PasteKind(kind, range, source);
  ExtendParagraphLists({range.start, 0}, false);
  JoinAfterDelete();
}

void QVRichString::PasteRunsOfKind(int kind, const SRange& range, const QVRichString& other) {
  const QVRichString source = other;
  switch (kind) {
    case kAlignment:
    case kParagraphFormat:
      for (int paragraphKind : {kAlignment, kParagraphFormat}) PasteKind(paragraphKind, range, source);
      for (int paragraphKind : {kAlignment, kParagraphFormat}) {
        RunList::ExtendParagraphRuns(GetRunList(paragraphKind), *this, {range.start, 0}, false);
        RunList::Join(GetRunList(paragraphKind), false);
      }
      return;
    case kStringValue:
    case kCharBox:
      for (int pairKind : {kStringValue, kCharBox}) {
        PasteKind(pairKind, range, source);
        RunList::Join(GetRunList(pairKind), false);
      }
      return;
    case kInlineObject:
      PasteKind(kind, range, source);
      return;
    case kRuby:
      PasteKind(kind, range, source);
      RunList::Join(GetRunList(kind), true);
      return;
    default:
      if (kind < 1 || kind > kKindCount) return;
      PasteKind(kind, range, source);
      RunList::Join(GetRunList(kind), false);
  }
}

SRange QVRichString::GetParagraphRange(const SRange& range) const {
  const int32_t length = GetLength();
  const char16_t* text = GetBuffer();
  const int32_t s = std::clamp(range.start, 0, length);
  int32_t start = s;
  while (start > 0 && !IsLineBreak(text[start - 1])) --start;
  const int32_t last = range.length > 0 ? std::min(range.start + range.length - 1, length) : s;
  int32_t end = length;
  for (int32_t i = last; i < length; ++i) {
    if (IsLineBreak(text[i])) {
      end = i + 1;
      if (text[i] == u'\r' && i + 1 < length && text[i + 1] == u'\n') end = i + 2;
      break;
    }
  }
  // Inline objects flagged as paragraph breaks bound paragraphs too.
  const std::vector<SRange> flagged = FlaggedInlineObjects(GetRunList(kInlineObject));
  for (const SRange& object : flagged) {
    if (object.start > s) break;
    if (s < EndOf(object)) {
      start = object.start;
      break;
    }
    start = std::max(start, EndOf(object));
  }
  for (auto it = flagged.rbegin(); it != flagged.rend(); ++it) {
    if (EndOf(*it) <= last) break;
    end = std::min(end, it->start);
    if (it->start <= last) break;
  }
  end = std::max(end, start);
  return {start, end - start};
}

SRange QVRichString::GetRubySpan(const SRange& range) const {
  const QVData& list = GetRunList(kRuby);
  const int32_t count = RunList::Count(list);
  const int32_t rangeEnd = EndOf(range);
  int32_t first = -1;
  int32_t spanEnd = 0;
  for (int32_t i = 0; i < count; ++i) {
    uint8_t head[SRunHeader::kSize];
    RunList::GetAt(list, i, head, sizeof head);
    const SRange run{ReadInt32At(head), ReadInt32At(head + 4)};
    const bool overlaps = run.start < rangeEnd && range.start < EndOf(run);
    if (overlaps) {
      if (first < 0) first = run.start;
      spanEnd = EndOf(run);
    } else if (first >= 0) {
      break;
    }
  }
  if (first < 0) return {0, -1};
  return {first, spanEnd - first};
}

void QVRichString::SetRun(int kind, const SRange& range, int mode, const void* payload, int32_t payloadSize) {
  const SRange target = IsParagraphKind(kind) ? GetParagraphRange(range) : range;
  QVData& list = GetRunList(kind);
  const SRunHeader header{target.start, target.length, RunList::JoinableForMode(mode, target), payloadSize};
  RunList::InsertRecord(list, header, payload);
  switch (kind) {
    case kStringValue:
    case kCharBox:
    case kInlineObject:
      return;
    case kAnnotation: {
      const auto* bytes = static_cast<const uint8_t*>(payload);
      if (payloadSize >= 2 && (bytes[0] | bytes[1] << 8) == 1) RunList::Join(list, true);
      return;
    }
    default:
      RunList::Join(list, true);
  }
}

void QVRichString::ClearRun(int kind, const SRange& range) {
  const SRange target = IsParagraphKind(kind) ? GetParagraphRange(range) : range;
  RunList::Remove(GetRunList(kind), target, false, false);
}

int32_t QVRichString::GetRun(int kind, int32_t position, void* out, int32_t capacity, SRange& range,
                             bool includeEmpty) const {
  int32_t at = position;
  if ((kind == kAlignment || kind == kParagraphFormat) && GetLength() > 0 && at >= GetLength()) {
    at = GetLength() - 1;
  }
  bool emptyCounts = false;
  switch (kind) {
    case kFont:
    case kMixedFont:
    case kUnderline:
    case kStrikeOut:
    case kOutline:
    case kWordSpacing:
    case kAlignment:
    case kParagraphFormat:
    case kLineSpacing:
      emptyCounts = includeEmpty;
      break;
    default:
      break;
  }
  SRunHeader header;
  const uint8_t* payload = nullptr;
  const int32_t size = RunList::Find(GetRunList(kind), at, emptyCounts, header, &payload);
  range = {header.start, header.length};
  if (size > 0 && capacity > 0) std::memcpy(out, payload, static_cast<size_t>(std::min(size, capacity)));
  return size;
}

bool QVRichString::Collect(int kind, const SRange& range, QVData& out) const {
  return RunList::Collect(GetRunList(kind), range, out);
}

void QVRichString::ExtendParagraphLists(const SRange& range, bool insertion) {
  for (int kind : kParagraphKinds) RunList::ExtendParagraphRuns(GetRunList(kind), *this, range, insertion);
}

void QVRichString::JoinAfterDelete() {
  for (int kind : kAllKinds) {
    if (kind == kInlineObject) continue;
    RunList::Join(GetRunList(kind), kind == kRuby);
  }
}

void QVRichString::AdjustForInsert(const SRange& range) {
  for (int kind : kAllKinds)
    RunList::ShiftForInsert(GetRunList(kind), range.start, range.length, GrowsAtEnd(kind));
  ExtendParagraphLists(range, true);
}

void QVRichString::AdjustForDelete(const SRange& range, bool keepEmpty) {
  for (int kind : kAllKinds)
    RunList::Remove(GetRunList(kind), range, true, kind == kRuby ? false : keepEmpty);
  ExtendParagraphLists({range.start, 0}, false);
  JoinAfterDelete();
}

void QVRichString::InsertRunsAt(int32_t position, const QVRichString& other) {
  const int32_t count = other.GetLength();
  for (int kind : kAllKinds) {
    QVData& list = GetRunList(kind);
    RunList::ShiftForInsert(list, position, count, false);
    RunList::Paste(list, position, 0, other.GetRunList(kind));
  }
  ExtendParagraphLists({position, count}, false);
  for (int kind : kAllKinds) {
    if (kind != kInlineObject) RunList::Join(GetRunList(kind), false);
  }
}

void QVRichString::Normalize() {
  for (int kind : kAllKinds) {
    if (kind != kInlineObject) RunList::RemoveEmpty(GetRunList(kind));
  }
  JoinAfterDelete();
}

}  // namespace Quivane
