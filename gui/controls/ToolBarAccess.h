#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "gui/controls/QVToolBar.h"

namespace Quivane {

// The tool bar behind a view handle; null for an empty handle or another kind of view. The
// result stays valid only while the caller holds a handle.
QVToolBar* ToolBarFromView(QVView::Pointer view);

// Runs a tool bar operation when the handle holds a tool bar of the operation's class and
// answers 1; answers 0 and runs nothing otherwise. The handle keeps the bar alive until the
// operation returns.
template <class Bar, class... Params, class... Args>
int32_t CallToolBar(QVView::Pointer view, void (Bar::*operation)(Params...), Args&&... args) {
  static_assert(std::is_base_of_v<QVToolBar, Bar>);
  Bar* bar = dynamic_cast<Bar*>(ToolBarFromView(view));
  if (bar == nullptr) return 0;
  (bar->*operation)(std::forward<Args>(args)...);
  return 1;
}

// The query form: passes the value key points at and the out value to the operation and
// stores the handle it returns into found; 0 leaves found unchanged.
template <class Bar>
int32_t CallToolBar(QVView::Pointer view, QVView::Pointer (Bar::*query)(int32_t, int32_t*),
                    const int32_t* key, int32_t* outValue, QVView::Pointer& found) {
  static_assert(std::is_base_of_v<QVToolBar, Bar>);
  Bar* bar = dynamic_cast<Bar*>(ToolBarFromView(view));
  if (bar == nullptr) return 0;
  found = (bar->*query)(*key, outValue);
  return 1;
}

// Makes handle the owner of a newly made tool bar and completes it as a view. When the
// completion fails the handle is released, which destroys the bar, and the failure passes on.
QVView::Pointer& MakeToolBarHandle(QVView::Pointer& handle, QVToolBar* bar);

}  // namespace Quivane
