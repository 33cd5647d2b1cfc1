#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "appcore/SRect.h"
#include "foundation/QVNamedIdentifier.h"
#include "raster/QVRGBColor.h"

namespace Quivane {

class QVEvent;
class QVGraphicContext;

extern const QVNamedIdentifier DrawEvent;
extern const QVNamedIdentifier DrawEventKey;

// A request to paint: the context to draw into, the area to update, the window's state
// flags and the window's copy of the application colours.
class QVDrawEventParameter {
 public:
  struct SDrawEventParameter {
    std::shared_ptr<QVGraphicContext> graphicContext;
    SRect updateRect;
    int32_t drawState = 0;  // bit 0 the window is active
    std::shared_ptr<std::vector<QVRGBColor>> colorTable;
  };

  QVDrawEventParameter() = default;
  explicit QVDrawEventParameter(int32_t eventId);
  explicit QVDrawEventParameter(const QVEvent& event);
  QVDrawEventParameter(const QVDrawEventParameter&) = default;
  QVDrawEventParameter& operator=(const QVDrawEventParameter&) = default;
  virtual ~QVDrawEventParameter();

  static int32_t IsDrawEvent(int32_t eventId);

  void ReadFromEvent(const QVEvent& event);
  void WriteToEvent(QVEvent& event) const;

  int32_t GetEventID() const { return m_eventId; }

  const std::shared_ptr<QVGraphicContext>& GetGraphicContext() const { return m_record.graphicContext; }
  void SetGraphicContext(const std::shared_ptr<QVGraphicContext>& context) {
    m_record.graphicContext = context;
  }
  const SRect& GetUpdateRect() const { return m_record.updateRect; }
  void SetUpdateRect(const SRect& rect) { m_record.updateRect = rect; }
  int32_t GetDrawState() const { return m_record.drawState; }
  void SetDrawState(int32_t state) { m_record.drawState = state; }
  const std::shared_ptr<std::vector<QVRGBColor>>& GetColorTable() const { return m_record.colorTable; }
  void SetColorTable(const std::shared_ptr<std::vector<QVRGBColor>>& table) { m_record.colorTable = table; }

  // Entry index of the colour table; the default colour (black) without a table or for an
  // index past its end.
  const QVRGBColor& GetColor(uint32_t index) const;
  // Replaces entry index; does nothing without a table or for an index past its end.
  void SetColor(uint32_t index, const QVRGBColor& color);

 private:
  int32_t m_eventId = 0;
  SDrawEventParameter m_record;
  QVRGBColor m_defaultColor;
};

}  // namespace Quivane
