#pragma once

#include <cstdint>
#include <memory>

namespace Quivane {

class QVData;
struct ModelDataEntry;

// The byte form in which documents keep one stored model. All integers are unsigned 32-bit
// big-endian: a zero word, the model's id, the number of files, then per file (main file
// first, attachments in order) the record's length, the name's UTF-8 length, the name in
// UTF-8 with every backslash written as ":", the data's length and the data.

std::shared_ptr<QVData> WriteModelEntry(int32_t id, const ModelDataEntry& entry);

// Fills the entry from the form. Names written as bare file names (no folder part) are placed
// in a new unique folder below the system temporary folder, named after the main file's
// title, so that every name ends up a normalised path; every name must then be safe to lay
// out (RequireSafeModelName). QVException 1 for a form that is cut short, a count or length
// beyond the bytes that remain, a model without files, text that is not UTF-8 or an unsafe
// name; the entry is then unchanged.
void ReadModelEntry(const QVData& form, ModelDataEntry& entry);

// The id the form was written with. QVException 1 for a form shorter than two words.
int32_t GetModelIdFromData(const QVData& form);

}  // namespace Quivane
