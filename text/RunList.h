#pragma once

#include <cstdint>

#include "foundation/QVData.h"
#include "foundation/SRange.h"

namespace Quivane {

class QVRichString;

// The 16-byte head of every run record, stored little-endian in front of its payload.
struct SRunHeader {
  int32_t start = 0;
  int32_t length = 0;
  // 1: the run may join an equal neighbour and is the run typing at its end continues.
  int32_t joinable = 0;
  int32_t payloadSize = 0;

  static constexpr int32_t kSize = 16;

  // In 64 bits: the fields of a foreign list may be anything.
  int64_t End() const { return int64_t{start} + length; }
};

// Plain functions over one run list: a byte buffer of packed records (header, then
// payload), sorted by start, never overlapping. Walking stops at a record whose payload
// size is not positive or that would reach past the buffer; bytes from there on are kept
// as they are but hold no run.
namespace RunList {

// The joinable flag a setter's mode gives: 0 never, 1 always, 2 only for a non-empty range.
int32_t JoinableForMode(int mode, const SRange& range);

int32_t Count(const QVData& list);
// Copies the n-th record (header included), cut to capacity bytes. False when missing.
bool GetAt(const QVData& list, int32_t n, void* out, int32_t capacity);
// Overwrites the n-th record only with one of exactly its total size.
bool ReplaceAt(QVData& list, int32_t n, const void* bytes, int32_t length);

// The record covering position (an empty one only with includeEmpty): returns its payload
// size, its header and a pointer to its payload inside the list. Otherwise returns 0 with
// the header of the gap holding the position (joinable 1, payload size 0).
int32_t Find(const QVData& list, int32_t position, bool includeEmpty, SRunHeader& header,
             const uint8_t** payload = nullptr);

// Takes the characters of range out of every run; with closeGap the runs behind move left.
// With closeGap and keepEmptyExact a run of exactly the range stays as an empty run.
void Remove(QVData& list, const SRange& range, bool closeGap, bool keepEmptyExact);
// Makes room for count characters at position (see the rule in the source).
void ShiftForInsert(QVData& list, int32_t position, int32_t count, bool grows);
// Joins neighbours that touch and carry byte-equal payloads (only joinable pairs when asked).
void Join(QVData& list, bool joinableOnly);
void RemoveEmpty(QVData& list);
// Clears the record's range (gap kept) and puts the record in at its sorted place.
void InsertRecord(QVData& list, const SRunHeader& header, const void* payload);
// out becomes the records touching range; true when anything was copied.
bool Collect(const QVData& list, const SRange& range, QVData& out);
// Moves the starts of the records from the one at byte offset `from` (at most count of
// them when count > 0) by delta, cutting at 0 and, with a positive limit, at the limit.
void Rebase(QVData& list, int32_t delta, int32_t limit, int32_t from, int32_t count);
// target becomes source's records over range, rebased to start at 0.
void Extract(QVData& target, const QVData& source, const SRange& range);
// Puts source's records in at position, after clearing a non-empty target range.
void Paste(QVData& list, int32_t position, int32_t rangeLength, const QVData& source);
// Stretches the paragraph run at the range to whole paragraphs of owner's text.
void ExtendParagraphRuns(QVData& list, const QVRichString& owner, const SRange& range, bool insertion);

}  // namespace RunList

}  // namespace Quivane
