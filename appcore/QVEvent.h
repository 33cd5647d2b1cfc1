#pragma once

#include <cstdint>
#include <memory>

#include "appcore/QVEncyclopedia.h"
#include "foundation/QVNamedIdentifier.h"

namespace Quivane {

class QVController;

// Keys every part of the framework may find in an event's parameter store.
extern const QVNamedIdentifier EventViewKey;         // the view the event is being delivered to
extern const QVNamedIdentifier EventReplySignalKey;  // handlers to call when a posted event is processed
extern const QVNamedIdentifier EventControllerKey;   // the controller that sends the event

// A notification: what happened (the event id) and its details (typed values under
// integer keys). Copies clone every value, so a copy can be changed freely.
class QVEvent {
 public:
  QVEvent();
  explicit QVEvent(int32_t eventId);
  QVEvent(const QVEvent& other);
  QVEvent& operator=(const QVEvent& other);
  virtual ~QVEvent();

  int32_t GetEventID() const { return m_eventId; }
  void SetEventID(int32_t eventId) { m_eventId = eventId; }

  QVEncyclopedia& GetParameters() { return m_parameters; }
  const QVEncyclopedia& GetParameters() const { return m_parameters; }

  void EraseValue(uint32_t key);
  // Stores a clone of source's value under sourceKey; an empty value when source lacks it.
  void CopyValue(uint32_t key, const QVEvent& source, uint32_t sourceKey);

  template <class T>
  void SetValue(uint32_t key, T value) {
    m_parameters.SetValue(key, std::move(value));
  }
  template <class T>
  bool GetValue(uint32_t key, T& out) const {
    return m_parameters.GetValue(key, out);
  }

  // Exact unsigned 32-bit read; out is 0 when the entry is missing or of another type.
  bool GetUInt32(uint32_t key, uint32_t& out) const;
  // Reads a signed 64-bit value and gives its low 32 bits; false and 0 otherwise.
  bool GetParameterInt64(uint32_t key, int32_t& out) const;

  void SetController(const std::shared_ptr<QVController>& controller);
  std::shared_ptr<QVController> GetController() const;

 private:
  int32_t m_eventId;
  QVEncyclopedia m_parameters;
};

}  // namespace Quivane
