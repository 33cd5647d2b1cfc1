#include "text/QVKSText.h"

#include <algorithm>

#include "text/TextCharacterClass.h"

namespace Quivane {

namespace {

bool Overlap(const SRect& a, const SRect& b) {
  SRect common = a;
  return common.Intersect(b) != 0;
}

}  // namespace

QVKSText::QVKSText() = default;

QVKSText& QVKSText::operator=(const QVKSText& other) {
  if (this != &other) CopyFrom(other, true);
  return *this;
}

void QVKSText::Clear() {
  m_words.clear();
  m_rubis.clear();
  m_fontInfos.clear();
  m_vacated.clear();
}

void QVKSText::CopyFrom(const QVKSText& source, bool withImages) {
  Clear();
  m_flags = source.m_flags;
  m_punctuationMask = source.m_punctuationMask;
  m_lineSpace = source.m_lineSpace;
  m_lineSpacePercent = source.m_lineSpacePercent;
  m_lastColumnThickness = source.m_lastColumnThickness;
  try {
    // What is left to clear belongs to the drawn state.
    if (withImages) m_vacated = source.m_vacated;
    for (const auto& word : source.m_words)
      m_words.push_back(std::make_unique<QVKSTextWord>(*word, withImages));
    for (const auto& rubi : source.m_rubis)
      m_rubis.push_back(std::make_unique<QVKSTextRubi>(*rubi, withImages));
  } catch (...) {
    Clear();
    throw;
  }
}

int32_t QVKSText::CountLineBreaks(size_t end) const {
  int32_t breaks = 0;
  for (size_t i = 0; i < end && i < m_words.size(); ++i) breaks += IsLineBreak(*m_words[i]) ? 1 : 0;
  return breaks;
}

void QVKSText::InvalidateWordsOver(const SRect& rect, const QVKSTextWord* except) {
  for (const auto& word : m_words) {
    if (word.get() == except || IsLineBreak(*word) || word->copied == 0) continue;
    if (Overlap(word->drawnRect, rect)) word->copied = 0;
  }
}

void QVKSText::InsertWords(const QVKSTextWord* words, int32_t count, uint32_t index) {
  if (count <= 0) return;
  // Past the end is a caller error; the words then go at the end.
  const size_t at = std::min<size_t>(index, m_words.size());
  const int32_t before = CountLineBreaks(at);
  if (at > 0 && at < m_words.size() && !IsLineBreak(*m_words[at]))
    InvalidateWordsOver(m_words[at]->drawnRect, nullptr);
  std::vector<std::unique_ptr<QVKSTextWord>> copies;
  int32_t added = 0;
  for (int32_t i = 0; i < count; ++i) {
    copies.push_back(std::make_unique<QVKSTextWord>(words[i], true));
    added += IsLineBreak(words[i]) ? 1 : 0;
  }
  m_words.insert(m_words.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(copies.begin()),
                 std::make_move_iterator(copies.end()));
  if (added > 0) {
    // From the last line down, so every line is read before it is overwritten.
    const int32_t lastLine = CountLineBreaks(m_words.size());
    for (int32_t line = std::min(lastLine, kLineTableSize - 1); line >= 0; --line) {
      if (line > before + added) {
        m_lineSpace[line] = m_lineSpace[line - added];
        m_lineSpacePercent[line] = m_lineSpacePercent[line - added];
      } else if (line > before) {
        m_lineSpace[line] = 0.0;
        m_lineSpacePercent[line] = 100.0;
      }
    }
  }
  const auto first = static_cast<int32_t>(at);
  for (const auto& rubi : m_rubis) {
    const int32_t oldFirst = rubi->firstWord;
    const int32_t oldLast = rubi->lastWord;
    if (rubi->firstWord >= first) rubi->firstWord += count;
    if (rubi->lastWord >= first) rubi->lastWord += count;
    if (rubi->firstWord != oldFirst || rubi->lastWord != oldLast) rubi->bitmap.reset();
  }
}

void QVKSText::DeleteWords(int32_t count, uint32_t first) {
  const auto size = static_cast<int64_t>(m_words.size());
  int64_t start = first == kAtEnd ? size - count : int64_t{first};
  start = std::clamp<int64_t>(start, 0, size);
  const auto removed = static_cast<int32_t>(std::clamp<int64_t>(count, 0, size - start));
  if (removed == 0) return;
  const auto s = static_cast<int32_t>(start);
  const int32_t breaksBefore = CountLineBreaks(static_cast<size_t>(s));
  const int32_t linesBefore = CountLineBreaks(m_words.size()) + 1;
  int32_t breaksRemoved = 0;
  for (int32_t n = 0; n < removed; ++n) {
    QVKSTextWord& word = *m_words[static_cast<size_t>(s)];
    if (IsLineBreak(word)) {
      ++breaksRemoved;
    } else {
      InvalidateWordsOver(word.drawnRect, &word);
      if (!word.drawnRect.IsEmpty()) m_vacated.push_back(word.drawnRect);
    }
    m_words.erase(m_words.begin() + s);
  }
  if (breaksRemoved > 0) {
    if (s == 0 && (m_flags & kVertical) != 0) {
      for (const auto& word : m_words) {
        word->copied = 0;
        if (IsLineBreak(*word)) break;
      }
    }
    // The lines below move up; a line without its own spacing takes the line's before it.
    for (int32_t d = breaksBefore; d + breaksRemoved < linesBefore && d < kLineTableSize; ++d) {
      const int32_t source = d + breaksRemoved;
      const double space = source < kLineTableSize ? m_lineSpace[source] : 0.0;
      const double percent = source < kLineTableSize ? m_lineSpacePercent[source] : 100.0;
      if (space != 0.0) {
        m_lineSpace[d] = space;
      } else if (d >= 2) {
        m_lineSpace[d] = m_lineSpace[d - 1];
      } else if (d == 0) {
        m_lineSpace[d] = 0.0;
      }
      if (percent != 100.0) {
        m_lineSpacePercent[d] = percent;
      } else if (d >= 2) {
        m_lineSpacePercent[d] = m_lineSpacePercent[d - 1];
      } else if (d == 0) {
        m_lineSpacePercent[d] = 100.0;
      }
    }
  }
  std::erase_if(m_rubis, [&](const std::unique_ptr<QVKSTextRubi>& rubi) {
    if (rubi->firstWord < s || rubi->firstWord >= s + removed) return false;
    InvalidateWordsOver(rubi->drawnRect, nullptr);
    if (!rubi->drawnRect.IsEmpty()) m_vacated.push_back(rubi->drawnRect);
    return true;
  });
  for (const auto& rubi : m_rubis) {
    const int32_t oldFirst = rubi->firstWord;
    const int32_t oldLast = rubi->lastWord;
    if (rubi->firstWord >= s) rubi->firstWord -= removed;
    if (rubi->lastWord >= s) rubi->lastWord -= removed;
    if (rubi->firstWord != oldFirst || rubi->lastWord != oldLast) rubi->bitmap.reset();
  }
}

void QVKSText::AddRubi(const QVKSTextRubi& rubi) {
  m_rubis.push_back(std::make_unique<QVKSTextRubi>(rubi, true));
}

void QVKSText::SortRubis() {
  std::stable_sort(m_rubis.begin(), m_rubis.end(),
                   [](const auto& a, const auto& b) { return QVKSTextRubi::SortRubiProc(a.get(), b.get()); });
}

void QVKSText::InvalidateDrawState() {
  for (const auto& word : m_words) word->copied = 0;
  for (const auto& rubi : m_rubis) rubi->copied = 0;
  m_vacated.clear();
}

void QVKSText::DropWordCaches() {
  for (const auto& word : m_words) {
    word->bitmap.reset();
    word->cachedWidth = word->cachedHeight = 0;
    word->glyphOffsetX = word->glyphOffsetY = 0;
    word->overhangX = word->overhangY = 0;
    word->descent = 0.0;
    word->subPixelX = word->subPixelY = 0.0;
  }
}

void QVKSText::DropRubiImages() {
  for (const auto& rubi : m_rubis) rubi->bitmap.reset();
}

int32_t QVKSText::GetLineIndexOfPosition(int32_t position) const {
  int32_t sum = 0;
  int32_t line = 0;
  for (const auto& word : m_words) {
    if (sum >= position) break;
    sum += word->text.GetLength();
    line += IsLineBreak(*word) ? 1 : 0;
  }
  return line;
}

int32_t QVKSText::GetWordIndexOfPosition(int32_t position) const {
  int32_t sum = 0;
  int32_t index = 0;
  for (const auto& word : m_words) {
    if (sum >= position) break;
    sum += word->text.GetLength();
    ++index;
  }
  return index;
}

bool QVKSText::IsInHorizontalInVerticalRun(int32_t index, int32_t limit) const {
  const auto belongs = [this](int32_t i) {
    const QVString& text = m_words[static_cast<size_t>(i)]->text;
    return text.GetLength() > 0 && IsHorizontalInVerticalCharacter(text.At(0));
  };
  if (limit <= 0 || index < 0 || index >= GetWordCount() || !belongs(index)) return false;
  int32_t first = index;
  while (first > 0 && belongs(first - 1)) --first;
  int32_t last = index;
  while (last + 1 < GetWordCount() && belongs(last + 1)) ++last;
  return last - first + 1 <= limit;
}

SRect QVKSText::GetLineRectOfWord(const QVKSTextWord* word) const {
  SRect line;
  bool passed = false;
  for (const auto& each : m_words) {
    line.Union(each->cellRect);
    passed = passed || each.get() == word;
    if (IsLineBreak(*each)) {
      if (passed) break;
      line = SRect{};
    }
  }
  return line;
}

double QVKSText::GetLineSpace(int32_t line) const {
  return line >= 0 && line < kLineTableSize ? m_lineSpace[line] : 0.0;
}

double QVKSText::GetLineSpacePercent(int32_t line) const {
  return line >= 0 && line < kLineTableSize ? m_lineSpacePercent[line] : 100.0;
}

void QVKSText::SetLineSpace(int32_t line, double space) {
  if (line >= 0 && line < kLineTableSize) m_lineSpace[line] = space;
}

void QVKSText::SetLineSpacePercent(int32_t line, double percent) {
  if (line >= 0 && line < kLineTableSize) m_lineSpacePercent[line] = percent;
}

}  // namespace Quivane
