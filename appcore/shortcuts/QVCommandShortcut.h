#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "appcore/records/QVResourceKey.h"
#include "appcore/records/QVResourceLookup.h"
#include "appcore/records/QVResourceRecord.h"

namespace Quivane {

// Modifier flags of a shortcut, as everywhere in the framework.
enum : int32_t {
  kShortcutModifierAlt = 1,
  kShortcutModifierShift = 2,
  kShortcutModifierCtrl = 4,
};

// Commands bound to keys, in the order they were added; nothing removes or sorts them, so
// when two entries share a key and modifiers the first one added wins every look-up.
// Entries read from a resource hold command references that become command ids the
// first time a look-up visits them; look-ups therefore change the table and are not const.
class QVCommandShortcut {
 public:
  QVCommandShortcut() = default;
  virtual ~QVCommandShortcut() = default;

  int32_t GetCount() const { return static_cast<int32_t>(m_entries.size()); }
  // No duplicate check. The flag is a 0/1 value the table only carries for its user.
  void Add(uint32_t commandId, int32_t key, int32_t modifiers, int32_t flag);
  // The index must be below the count.
  void GetEntry(int32_t index, uint32_t& commandId, int32_t& key, int32_t& modifiers, int32_t& flag);

  // The first entry inside the range (start, length), cut to the table, bound to the
  // command; false for command 0 or when none is.
  bool FindCommandIndex(int32_t& index, int32_t start, int32_t length, uint32_t commandId);
  // The first entry inside the range with the key and exactly these modifiers.
  bool FindKeyIndex(int32_t& index, int32_t start, int32_t length, int32_t key, int32_t modifiers);
  // The first entry with the key and exactly these modifiers gives its command and flag;
  // true when that command is not 0.
  bool FindCommand(uint32_t& commandId, int32_t& flag, int32_t key, int32_t modifiers);
  // The first entry bound to the command gives its key, modifiers and flag; false for
  // command 0 or when none is bound to it.
  bool FindShortcut(int32_t& key, int32_t& modifiers, int32_t& flag, uint32_t commandId);

  // Appends the entries of a record of type "QVCommandShortcut": field 1 the count,
  // field 2 the list whose fields 1 to count are entries with the command reference
  // (field 3), key (field 4) and flags (field 5: bits 0-2 the modifiers, bit 3 the
  // flag). A record of another type adds nothing; a count beyond the list's field table
  // stops where the table ends.
  void LoadFromResource(QVResourceRecord& record, const std::shared_ptr<QVResourceLookup>& resource);

 private:
  struct SEntry {
    QVResourceKey command;
    int32_t key = 0;
    int32_t modifiers = 0;
    int32_t flag = 0;
  };

  // The caller's range cut to the table, as [begin, end).
  void ClipRange(int32_t start, int32_t length, int32_t& begin, int32_t& end) const;

  std::vector<SEntry> m_entries;
};

}  // namespace Quivane
