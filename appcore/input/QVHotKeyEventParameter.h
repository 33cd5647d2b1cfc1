#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/QVNamedIdentifier.h"

namespace Quivane {

class QVEvent;
class QVViewInterface;

// Keyboard navigation between views: a view asked for its own Tab order, a view asked for
// its arrow-key group, and a view told that navigation made it current.
extern const QVNamedIdentifier HotKeyListQueryEvent1;
extern const QVNamedIdentifier HotKeyListQueryEvent2;
extern const QVNamedIdentifier HotKeyEvent;
extern const QVNamedIdentifier HotKeyEventKey;
// Sent by the root view to a view right after Tab or an arrow key gave it the key focus.
extern const QVNamedIdentifier KeyNavigationArrived;

using QVViewList = std::vector<std::shared_ptr<QVViewInterface>>;

// The list of views a navigation query answers with. Unlike the other keyboard parameters
// it stores its record whatever its id.
class QVHotKeyEventParameter {
 public:
  struct SHotKeyEventParameter {
    std::shared_ptr<QVViewList> views;  // empty when no list was given
  };

  QVHotKeyEventParameter() = default;
  explicit QVHotKeyEventParameter(int32_t eventId);
  explicit QVHotKeyEventParameter(const QVEvent& event);
  QVHotKeyEventParameter(const QVHotKeyEventParameter&) = default;
  QVHotKeyEventParameter& operator=(const QVHotKeyEventParameter&) = default;
  virtual ~QVHotKeyEventParameter();

  // 1 for the three navigation events, asked in their order, else 0.
  static int32_t IsHotKeyEvent(int32_t eventId);

  void ReadFromEvent(const QVEvent& event);
  void WriteToEvent(QVEvent& event) const;

  int32_t GetEventID() const { return m_eventId; }
  bool SetEventID(int32_t eventId);

  // Keeps a copy of the list of its own, so the caller's list may change afterwards.
  void SetViews(const QVViewList& views);
  // Empties out, then copies the list in when there is one.
  void GetViews(QVViewList& out) const;

 private:
  int32_t m_eventId = 0;
  SHotKeyEventParameter m_record;
};

}  // namespace Quivane
