#pragma once

#include <cstdint>

#include "foundation/QVNamedIdentifier.h"
#include "foundation/QVString.h"

namespace Quivane {

class QVEvent;

extern const QVNamedIdentifier CommandExecuteEvent;
extern const QVNamedIdentifier CommandQueryEvent;
extern const QVNamedIdentifier CommandParameterKey;

// The command a command event names, with the answers handlers give to a query.
// A handler answers by reading the parameter from the event, setting answers and
// writing it back; the source then reads it again.
class QVCommandEventParameter {
 public:
  struct SCommandEventParameter {
    uint32_t commandId = 0;
    int32_t argument = 0;
    uint32_t enabledAnswered = 0;
    uint32_t enabled = 0;
    uint32_t checkState = 0;
    uint32_t checkStateAnswered = 0;
    QVString text;
    uint32_t textAnswered = 0;
    uint16_t mnemonic = 0;
    uint32_t mnemonicAnswered = 0;
    uint32_t value = 0;
    uint32_t valueAnswered = 0;
  };

  // Takes eventId only when it is one of the two command events, else 0.
  explicit QVCommandEventParameter(uint32_t eventId);
  explicit QVCommandEventParameter(const QVEvent& event);
  QVCommandEventParameter(const QVCommandEventParameter& other) = default;
  QVCommandEventParameter& operator=(const QVCommandEventParameter& other) = default;
  virtual ~QVCommandEventParameter();

  static bool IsCommandEvent(uint32_t eventId);

  uint32_t GetEventID() const { return m_eventId; }
  // Ignores ids other than the two command events.
  void SetEventID(uint32_t eventId);

  uint32_t GetCommandID() const { return m_record.commandId; }
  void SetCommandID(uint32_t commandId) { m_record.commandId = commandId; }
  int32_t GetArgument() const { return m_record.argument; }
  void SetArgument(int32_t argument) { m_record.argument = argument; }

  void SetEnabled(uint32_t enabled);
  uint32_t IsEnabled() const { return m_record.enabled; }
  uint32_t HasEnabled() const { return m_record.enabledAnswered; }
  void SetChecked(uint32_t checkState);
  uint32_t GetCheckState() const { return m_record.checkState; }
  uint32_t HasCheckState() const { return m_record.checkStateAnswered; }
  void SetText(const QVString& text);
  const QVString& GetText() const { return m_record.text; }
  uint32_t HasText() const { return m_record.textAnswered; }
  void SetMnemonic(uint16_t mnemonic);
  uint16_t GetMnemonic() const { return m_record.mnemonic; }
  uint32_t HasMnemonic() const { return m_record.mnemonicAnswered; }
  void SetValue(uint32_t value);
  uint32_t GetValue() const { return m_record.value; }
  uint32_t HasValue() const { return m_record.valueAnswered; }

  // Clears the numbers (the text keeps its content, its flag is cleared), then takes a
  // command event's id and the record it carries under CommandParameterKey.
  void ReadFromEvent(const QVEvent& event);
  void WriteToEvent(QVEvent& event) const;

 private:
  SCommandEventParameter m_record;
  uint32_t m_eventId;
};

}  // namespace Quivane
