#include "text/RunList.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstring>
#include <vector>

#include "text/QVRichString.h"

namespace Quivane {

namespace {

int32_t ReadInt32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

void WriteInt32(uint8_t* p, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

SRunHeader ReadHeader(const uint8_t* p) {
  return {ReadInt32(p), ReadInt32(p + 4), ReadInt32(p + 8), ReadInt32(p + 12)};
}

void WriteHeader(uint8_t* p, const SRunHeader& header) {
  WriteInt32(p, header.start);
  WriteInt32(p + 4, header.length);
  WriteInt32(p + 8, header.joinable);
  WriteInt32(p + 12, header.payloadSize);
}

// Byte offsets of the readable records of a list, in order, plus where they end.
struct SRecordWalk {
  std::vector<int32_t> offsets;
  int32_t end = 0;
};

SRecordWalk WalkRecords(const QVData& list) {
  SRecordWalk walk;
  const uint8_t* bytes = list.GetBuffer();
  const int64_t size = list.GetSize();
  int64_t at = 0;
  while (at + SRunHeader::kSize <= size) {
    const int32_t payloadSize = ReadInt32(bytes + at + 12);
    if (payloadSize <= 0 || at + SRunHeader::kSize + payloadSize > size) break;
    walk.offsets.push_back(static_cast<int32_t>(at));
    at += SRunHeader::kSize + payloadSize;
  }
  walk.end = static_cast<int32_t>(at);
  return walk;
}

// A list taken apart for editing and put back together with Store. Unreadable bytes behind
// the records stay behind them.
struct SRun {
  SRunHeader header;
  std::vector<uint8_t> payload;
};

class RunRecords {
 public:
  explicit RunRecords(const QVData& list) {
    const SRecordWalk walk = WalkRecords(list);
    const uint8_t* bytes = list.GetBuffer();
    for (int32_t offset : walk.offsets) {
      SRun run{ReadHeader(bytes + offset), {}};
      const uint8_t* payload = bytes + offset + SRunHeader::kSize;
      run.payload.assign(payload, payload + run.header.payloadSize);
      runs.push_back(std::move(run));
    }
    tail.assign(bytes + walk.end, bytes + list.GetSize());
  }

  void Store(QVData& list) const {
    int64_t size = static_cast<int64_t>(tail.size());
    for (const SRun& run : runs) size += SRunHeader::kSize + static_cast<int64_t>(run.payload.size());
    QVData result;
    uint8_t* out = result.SetSize(static_cast<int32_t>(size));
    for (const SRun& run : runs) {
      assert(run.header.payloadSize == static_cast<int32_t>(run.payload.size()));
      WriteHeader(out, run.header);
      std::memcpy(out + SRunHeader::kSize, run.payload.data(), run.payload.size());
      out += SRunHeader::kSize + run.payload.size();
    }
    if (!tail.empty()) std::memcpy(out, tail.data(), tail.size());
    list = result;
  }

  int32_t Size() const { return static_cast<int32_t>(runs.size()); }

  // The record containing the position (an empty one at its start); else the last one wholly
  // before it; the first when the position precedes all; Size() when there are none.
  int32_t OffsetFor(int32_t position) const {
    for (int32_t i = 0; i < Size(); ++i) {
      const SRunHeader& h = runs[i].header;
      if (Contains(h, position)) return i;
      if (h.start > position) return i > 0 ? i - 1 : 0;
    }
    return Size();
  }

  static bool Contains(const SRunHeader& h, int32_t position) {
    return h.length == 0 ? position == h.start : h.start <= position && position < h.End();
  }

  void ShiftLeftFrom(int32_t index, int32_t count) {
    for (int32_t i = index; i < Size(); ++i) {
      SRunHeader& h = runs[i].header;
      h.start -= count;
      if (h.start < 0) {
        h.length = std::max(0, h.length + h.start);
        h.start = 0;
      }
    }
  }

  // Index at which a record starting at `start` keeps the list sorted.
  int32_t SortedPlace(int32_t start) const {
    int32_t i = 0;
    while (i < Size() && runs[i].header.start < start) ++i;
    return i;
  }

  std::vector<SRun> runs;
  std::vector<uint8_t> tail;
};

bool PayloadsEqual(const SRun& a, const SRun& b) { return a.payload == b.payload; }

}  // namespace

namespace RunList {

int32_t JoinableForMode(int mode, const SRange& range) {
  if (mode == 2) return range.length > 0 ? 1 : 0;
  return mode == 1 ? 1 : 0;
}

int32_t Count(const QVData& list) { return static_cast<int32_t>(WalkRecords(list).offsets.size()); }

bool GetAt(const QVData& list, int32_t n, void* out, int32_t capacity) {
  const SRecordWalk walk = WalkRecords(list);
  if (n < 0 || n >= static_cast<int32_t>(walk.offsets.size())) return false;
  const uint8_t* record = list.GetBuffer() + walk.offsets[n];
  const int32_t total = SRunHeader::kSize + ReadInt32(record + 12);
  const int32_t count = std::clamp(capacity, 0, total);
  if (count > 0) std::memcpy(out, record, static_cast<size_t>(count));
  return true;
}

bool ReplaceAt(QVData& list, int32_t n, const void* bytes, int32_t length) {
  const SRecordWalk walk = WalkRecords(list);
  if (n < 0 || n >= static_cast<int32_t>(walk.offsets.size())) return false;
  const int32_t offset = walk.offsets[n];
  const int32_t total = SRunHeader::kSize + ReadInt32(list.GetBuffer() + offset + 12);
  if (length != total) return false;
  std::memcpy(list.GetWritableBuffer() + offset, bytes, static_cast<size_t>(length));
  return true;
}

int32_t Find(const QVData& list, int32_t position, bool includeEmpty, SRunHeader& header,
             const uint8_t** payload) {
  const SRecordWalk walk = WalkRecords(list);
  const uint8_t* bytes = list.GetBuffer();
  int32_t lastEnd = 0;
  int64_t nextStart = INT_MAX;
  for (int32_t offset : walk.offsets) {
    const SRunHeader h = ReadHeader(bytes + offset);
    if (h.start > position) {
      nextStart = h.start;
      break;
    }
    const bool inside = h.start <= position && position < h.End();
    if (inside || (includeEmpty && h.length == 0 && position == h.start)) {
      header = h;
      if (payload) *payload = bytes + offset + SRunHeader::kSize;
      return h.payloadSize;
    }
    lastEnd = h.End();
  }
  header = {lastEnd, static_cast<int32_t>(nextStart - lastEnd), 1, 0};
  if (payload) *payload = nullptr;
  return 0;
}

void Remove(QVData& list, const SRange& range, bool closeGap, bool keepEmptyExact) {
  RunRecords records(list);
  const int32_t s = range.start;
  const int32_t e = range.start + std::max(0, range.length);
  const int32_t removed = e - s;
  int32_t i = records.OffsetFor(s);
  if (i < records.Size()) {
    SRun& r = records.runs[i];
    if (r.header.start < s) {
      if (r.header.End() <= s) {
        ++i;
      } else if (r.header.End() > e) {
        // The range lies inside one run.
        if (closeGap) {
          r.header.length -= removed;
        } else {
          SRun tailPart = r;
          tailPart.header.length = r.header.End() - e;
          tailPart.header.start = e;
          r.header.length = s - r.header.start;
          records.runs.insert(records.runs.begin() + i + 1, std::move(tailPart));
        }
        if (closeGap) records.ShiftLeftFrom(i + 1, removed);
        records.Store(list);
        return;
      } else {
        r.header.length = s - r.header.start;
        ++i;
      }
    }
  }
  if (i < records.Size() && closeGap && keepEmptyExact) {
    SRunHeader& h = records.runs[i].header;
    if (h.start == s && h.length == removed && removed > 0) {
      // The attribute survives at the caret.
      h.length = 0;
      ++i;
    }
  }
  int32_t cutEnd = i;
  const int32_t k = records.OffsetFor(e);
  if (k >= records.Size()) {
    cutEnd = records.Size();
  } else {
    SRunHeader& h = records.runs[k].header;
    if (h.start < e && h.End() > e) {
      h.length = h.End() - e;
      h.start = e;
      cutEnd = k;
    } else if (h.End() <= e) {
      cutEnd = k + 1;
    } else {
      cutEnd = k;
    }
  }
  if (cutEnd > i) records.runs.erase(records.runs.begin() + i, records.runs.begin() + cutEnd);
  if (closeGap) records.ShiftLeftFrom(i, removed);
  records.Store(list);
}

void ShiftForInsert(QVData& list, int32_t position, int32_t count, bool grows) {
  RunRecords records(list);
  if (records.Size() == 0) return;
  const int32_t p = position;
  // A: closed ends; B: open ends, an empty run counting at its start. In a gap both fall
  // back to the run before it, or to the first run.
  int32_t a = -1;
  int32_t b = -1;
  int32_t before = 0;
  for (int32_t i = 0; i < records.Size(); ++i) {
    const SRunHeader& h = records.runs[i].header;
    if (a < 0 && h.start <= p && p <= h.End()) a = i;
    if (b < 0 && RunRecords::Contains(h, p)) b = i;
    if (h.start < p) before = i;
  }
  if (a < 0) a = before;
  if (b < 0) b = before;
  int32_t chosen = a;
  if (a != b) chosen = records.runs[b].header.joinable != 0 ? a : b;
  SRunHeader& c = records.runs[chosen].header;
  bool took = false;
  if (c.length == 0 && c.start == p) {
    c.length = count;
    took = true;
  } else if ((c.start < p && p < c.End()) || (c.start < p && p == c.End() && grows)) {
    c.length += count;
    took = true;
  }
  if (!took && c.start >= p) c.start += count;
  for (int32_t i = chosen + 1; i < records.Size(); ++i) records.runs[i].header.start += count;
  records.Store(list);
}

void Join(QVData& list, bool joinableOnly) {
  RunRecords records(list);
  std::vector<SRun>& runs = records.runs;
  size_t kept = 0;
  for (size_t i = 1; i < runs.size(); ++i) {
    SRun& left = runs[kept];
    SRun& right = runs[i];
    const bool allowed = !joinableOnly || (left.header.joinable != 0 && right.header.joinable != 0);
    if (allowed && right.header.start == left.header.End() && PayloadsEqual(left, right)) {
      left.header.joinable = 1;
      left.header.length += right.header.length;
    } else {
      ++kept;
      if (kept != i) runs[kept] = std::move(right);
    }
  }
  if (!runs.empty()) runs.resize(kept + 1);
  records.Store(list);
}

void RemoveEmpty(QVData& list) {
  RunRecords records(list);
  std::erase_if(records.runs, [](const SRun& run) { return run.header.length == 0; });
  records.Store(list);
}

void InsertRecord(QVData& list, const SRunHeader& header, const void* payload) {
  if (header.payloadSize <= 0) return;
  Remove(list, {header.start, header.length}, false, false);
  RunRecords records(list);
  const auto* bytes = static_cast<const uint8_t*>(payload);
  SRun run{header, std::vector<uint8_t>(bytes, bytes + header.payloadSize)};
  records.runs.insert(records.runs.begin() + records.SortedPlace(header.start), std::move(run));
  records.Store(list);
}

bool Collect(const QVData& list, const SRange& range, QVData& out) {
  const RunRecords records(list);
  RunRecords result(QVData{});
  const int32_t s = range.start;
  const int32_t e = range.start + std::max(0, range.length);
  for (const SRun& run : records.runs) {
    const SRunHeader& h = run.header;
    if (h.start > e) break;
    const bool holdsStart = h.start <= s && s < h.End();
    const bool reachesEnd = h.start < e && h.End() >= e;
    const bool within = h.start >= s && h.End() <= e;
    if (holdsStart || reachesEnd || within) result.runs.push_back(run);
  }
  result.Store(out);
  return !result.runs.empty();
}

void Rebase(QVData& list, int32_t delta, int32_t limit, int32_t from, int32_t count) {
  if (list.GetSize() < SRunHeader::kSize) return;
  const SRecordWalk walk = WalkRecords(list);
  uint8_t* bytes = list.GetWritableBuffer();
  int32_t done = 0;
  for (int32_t offset : walk.offsets) {
    if (offset < from) continue;
    if (count > 0 && done == count) break;
    SRunHeader h = ReadHeader(bytes + offset);
    h.start += delta;
    if (h.start < 0) {
      h.length = std::max(0, h.length + h.start);
      h.start = 0;
    }
    if (limit > 0 && h.End() > limit) h.length = std::max(0, limit - h.start);
    WriteHeader(bytes + offset, h);
    ++done;
  }
}

void Extract(QVData& target, const QVData& source, const SRange& range) {
  Collect(source, range, target);
  Rebase(target, -range.start, range.length, 0, 0);
}

void Paste(QVData& list, int32_t position, int32_t rangeLength, const QVData& source) {
  if (rangeLength > 0) Remove(list, {position, rangeLength}, false, false);
  const RunRecords records(source);
  for (const SRun& run : records.runs) {
    SRunHeader header = run.header;
    header.start += position;
    InsertRecord(list, header, run.payload.data());
  }
}

void ExtendParagraphRuns(QVData& list, const QVRichString& owner, const SRange& range, bool insertion) {
  RunRecords records(list);
  const int32_t textEnd = owner.GetLength();
  const int32_t s = range.start;
  const int32_t n = std::max(0, range.length);
  const auto findAt = [&](int32_t q, bool inclusiveEnd) {
    for (int32_t i = 0; i < records.Size(); ++i) {
      const SRunHeader& h = records.runs[i].header;
      if (RunRecords::Contains(h, q) || (inclusiveEnd && h.start <= q && q <= h.End())) return i;
    }
    return -1;
  };
  int32_t found = -1;
  for (int32_t q : {s + n, s}) {
    if (q < textEnd) {
      found = findAt(q, true);
    } else {
      found = findAt(q, false);
      if (found < 0) found = findAt(q, true);
    }
    if (found >= 0 || n == 0) break;
  }
  if (found < 0) return;
  SRunHeader& h = records.runs[found].header;
  const SRange own = owner.GetParagraphRange({h.start, h.length});
  int32_t start = std::min(h.start, own.start);
  int32_t end = static_cast<int32_t>(std::max<int64_t>(h.End(), own.start + own.length));
  if (insertion && n > 0) {
    const SRange inserted = owner.GetParagraphRange({s, n});
    start = std::min(start, inserted.start);
    end = std::max(end, inserted.start + inserted.length);
  }
  h.start = start;
  h.length = end - start;
  if (found + 1 < records.Size()) {
    SRunHeader& next = records.runs[found + 1].header;
    if (next.start >= start && next.start < end && next.End() > end) {
      next.length = next.End() - end;
      next.start = end;
    }
  }
  records.Store(list);
}

}  // namespace RunList

}  // namespace Quivane
