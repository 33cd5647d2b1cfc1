#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/api/SNativeFormData.h"

namespace Quivane {

// What the program has put on the clipboard: one entry per offered format, with its block,
// or promised until it is rendered. Both clipboards keep their contents in one.
class QVClipboardContents {
 public:
  struct SEntry {
    int32_t kind = 0;
    uint16_t format = 0;
    std::shared_ptr<const QVData> block;  // null while promised
  };

  // Entries of the items (with their blocks), then of every format of each promised kind.
  void Set(std::vector<NativeFormDataPtr> items, const std::vector<int32_t>& promisedKinds);
  void Clear() { m_entries.clear(); }
  bool IsEmpty() const { return m_entries.empty(); }
  const std::vector<SEntry>& GetEntries() const { return m_entries; }
  void GetFormats(std::vector<uint16_t>& formats) const;

  // Fills the promised entry of the item's format. Text given in one text format fills
  // the other text format too, converted.
  void Render(const SNativeFormData& item);
  // The block of a format; a promised one is asked of the application first. Null when
  // the format is not offered or the application does not render it.
  std::shared_ptr<const QVData> GetBlock(uint16_t format);
  // Asks the application to render everything it still promises.
  void RenderAll();

 private:
  SEntry* Find(uint16_t format);

  std::vector<SEntry> m_entries;
};

}  // namespace Quivane
