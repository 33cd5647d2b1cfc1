#pragma once

#include <cstdint>
#include <memory>

#include "foundation/QVNamedIdentifier.h"

namespace Quivane {

class QVEvent;
class QVModel;
class QVViewInterface;
class QVWindowInterface;

extern const QVNamedIdentifier CloseQueryEvent;
extern const QVNamedIdentifier CloseEvent;
extern const QVNamedIdentifier CloseEventKey;

// Asks whether a window, view or model may close, and then announces the close. A query
// nobody answers lets the object close.
class QVCloseEventParameter {
 public:
  struct SCloseEventParameter {
    int32_t mayClose = 1;  // a handler that refuses sets 0
    std::shared_ptr<QVWindowInterface> window;
    std::shared_ptr<QVViewInterface> view;
    std::shared_ptr<QVModel> model;
  };

  QVCloseEventParameter() = default;
  explicit QVCloseEventParameter(int32_t eventId);
  explicit QVCloseEventParameter(const QVEvent& event);
  QVCloseEventParameter(const QVCloseEventParameter&) = default;
  QVCloseEventParameter& operator=(const QVCloseEventParameter&) = default;
  virtual ~QVCloseEventParameter();

  static int32_t IsCloseEvent(int32_t eventId);

  void ReadFromEvent(const QVEvent& event);
  void WriteToEvent(QVEvent& event) const;

  int32_t GetEventID() const { return m_eventId; }
  bool SetEventID(int32_t eventId);

  int32_t GetMayClose() const { return m_record.mayClose; }
  void SetMayClose(int32_t mayClose) { m_record.mayClose = mayClose; }
  const std::shared_ptr<QVWindowInterface>& GetWindow() const { return m_record.window; }
  void SetWindow(const std::shared_ptr<QVWindowInterface>& window) { m_record.window = window; }
  const std::shared_ptr<QVViewInterface>& GetView() const { return m_record.view; }
  void SetView(const std::shared_ptr<QVViewInterface>& view) { m_record.view = view; }
  const std::shared_ptr<QVModel>& GetModel() const { return m_record.model; }
  void SetModel(const std::shared_ptr<QVModel>& model) { m_record.model = model; }

 private:
  int32_t m_eventId = 0;
  SCloseEventParameter m_record;
};

}  // namespace Quivane
