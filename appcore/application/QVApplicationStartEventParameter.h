#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/QVNamedIdentifier.h"
#include "foundation/QVString.h"

namespace Quivane {

class QVEvent;

// Shared lists of texts carried by application events: a copied record shares the list,
// and setters always build a new one, so a list already stored in an event never changes.
using QVSharedStringList = std::vector<std::shared_ptr<QVString>>;

// The application-level events and the keys under which their records travel.
extern QVNamedIdentifier ApplicationStartEvent;
extern QVNamedIdentifier ApplicationOpenFileEvent;
extern QVNamedIdentifier ApplicationQuitRequestEvent;
extern QVNamedIdentifier ApplicationQuitEvent;

// Builds a new shared list holding a fresh copy of each given text, in order.
std::shared_ptr<const QVSharedStringList> CopyStringList(const QVSharedStringList& texts);
// The entry at index, or an empty text for a missing list or an index out of range.
QVString GetListEntry(const std::shared_ptr<const QVSharedStringList>& list, int32_t index);
int32_t GetListCount(const std::shared_ptr<const QVSharedStringList>& list);

// What the start event carries: the command-line arguments and the modifier keys held at
// launch (Shift 2, Ctrl 4, Alt 1).
class QVApplicationStartEventParameter {
 public:
  struct SApplicationStartEventParameter {
    std::shared_ptr<const QVSharedStringList> arguments;
    uint32_t modifierKeys = 0;
  };

  // The kind is kept only when it is the start event's.
  explicit QVApplicationStartEventParameter(int32_t eventKind = 0);
  // Reads the record when the event is a start event; defaults otherwise.
  explicit QVApplicationStartEventParameter(const QVEvent& event);
  virtual ~QVApplicationStartEventParameter() = default;

  // Takes the record only when the event holds exactly this record type.
  void ReadFromEvent(const QVEvent& event);
  // Sets the event's kind to this one (0 included) and stores a copy of the record.
  void WriteToEvent(QVEvent& event) const;

  int32_t GetEventKind() const { return m_eventKind; }
  void SetArguments(const QVSharedStringList& arguments);
  void SetModifierKeys(uint32_t keys) { m_record.modifierKeys = keys; }
  uint32_t GetModifierKeys() const { return m_record.modifierKeys; }
  int32_t GetArgumentCount() const { return GetListCount(m_record.arguments); }
  QVString GetArgument(int32_t index) const { return GetListEntry(m_record.arguments, index); }

 private:
  SApplicationStartEventParameter m_record;
  int32_t m_eventKind = 0;
};

}  // namespace Quivane
