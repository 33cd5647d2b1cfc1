#pragma once

#include <cstdint>
#include <memory>

#include "foundation/QVNamedIdentifier.h"

namespace Quivane {

class QVEvent;
class QVFreeFormData;

extern const QVNamedIdentifier FormDataEvent;
extern const QVNamedIdentifier FormDataEventKey;

// Asks for a transfer item of one kind (clipboard rendering); the handler answers with it.
class QVFormDataEventParameter {
 public:
  struct SFormDataEventParameter {
    int32_t kind = 0;  // the numeric id of a transfer kind identifier
    std::shared_ptr<QVFreeFormData> item;
  };

  QVFormDataEventParameter() = default;
  explicit QVFormDataEventParameter(int32_t eventId);
  explicit QVFormDataEventParameter(const QVEvent& event);
  QVFormDataEventParameter(const QVFormDataEventParameter&) = default;
  QVFormDataEventParameter& operator=(const QVFormDataEventParameter&) = default;
  virtual ~QVFormDataEventParameter();

  void ReadFromEvent(const QVEvent& event);
  void WriteToEvent(QVEvent& event) const;

  int32_t GetEventID() const { return m_eventId; }

  int32_t GetKind() const { return m_record.kind; }
  void SetKind(int32_t kind) { m_record.kind = kind; }
  const std::shared_ptr<QVFreeFormData>& GetItem() const { return m_record.item; }
  void SetItem(const std::shared_ptr<QVFreeFormData>& item) { m_record.item = item; }

 private:
  int32_t m_eventId = 0;
  SFormDataEventParameter m_record;
};

}  // namespace Quivane
