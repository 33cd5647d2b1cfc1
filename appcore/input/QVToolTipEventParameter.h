#pragma once

#include <cstdint>
#include <memory>

#include "appcore/SPointD.h"
#include "foundation/QVNamedIdentifier.h"
#include "foundation/QVString.h"

namespace Quivane {

class QVEvent;

extern const QVNamedIdentifier ToolTipRequestEvent;
extern const QVNamedIdentifier ToolTipViewRequestEvent;
extern const QVNamedIdentifier ToolTipEventKey;

// Asks the view under the pointer, or the view of a registered tool-tip region, for the
// text of its tool tip.
class QVToolTipEventParameter {
 public:
  struct SToolTipEventParameter {
    uint64_t nativeContext = 0;  // the platform's tool-tip context; not owned
    int32_t state = 0;
    double windowX = 0.0;
    double windowY = 0.0;
    double viewX = 0.0;
    double viewY = 0.0;
    std::shared_ptr<QVString> text;  // the answer
  };

  QVToolTipEventParameter() = default;
  explicit QVToolTipEventParameter(int32_t eventId);
  explicit QVToolTipEventParameter(const QVEvent& event);
  QVToolTipEventParameter(const QVToolTipEventParameter&) = default;
  QVToolTipEventParameter& operator=(const QVToolTipEventParameter&) = default;
  virtual ~QVToolTipEventParameter();

  static bool IsToolTipEvent(int32_t eventId);

  void ReadFromEvent(const QVEvent& event);
  void WriteToEvent(QVEvent& event) const;

  int32_t GetEventID() const { return m_eventId; }
  bool SetEventID(int32_t eventId);

  uint64_t GetNativeContext() const { return m_record.nativeContext; }
  void SetNativeContext(uint64_t context) { m_record.nativeContext = context; }
  int32_t GetState() const { return m_record.state; }
  void SetState(int32_t state) { m_record.state = state; }
  SPointD GetWindowPosition() const { return SPointD{m_record.windowX, m_record.windowY}; }
  void SetWindowPosition(const SPointD& p);
  SPointD GetViewPosition() const { return SPointD{m_record.viewX, m_record.viewY}; }
  void SetViewPosition(const SPointD& p);
  // The answer text; empty when nobody answered.
  void GetText(QVString& out) const;
  void SetText(const QVString& text) { m_record.text = std::make_shared<QVString>(text); }

 private:
  int32_t m_eventId = 0;
  SToolTipEventParameter m_record;
};

}  // namespace Quivane
