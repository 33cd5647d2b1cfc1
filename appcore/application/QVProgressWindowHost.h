#pragma once

#include <cstdint>
#include <memory>

#include "appcore/SRect.h"
#include "foundation/QVString.h"

namespace Quivane {

// One entry's view inside the progress window: its text line, its bar and its cancel
// button. Touched on the user-interface thread only.
class QVProgressEntryView {
 public:
  virtual ~QVProgressEntryView() = default;

  virtual SRect GetFrame() const = 0;
  virtual void SetFrame(const SRect& frame) = 0;
  virtual void SetText(const QVString& text) = 0;
  // Animated stripes instead of an extent; the bar redraws only when the state changes.
  virtual void SetIndeterminate(bool on) = 0;
  virtual void SetPosition(int64_t position) = 0;
  // A new limit also ends the animated stripes.
  virtual void SetLimit(int64_t limit) = 0;
  virtual void SetCancelEnabled(bool enabled) = 0;
};

// The window side of the progress window: makes entry views from the framework's layout and
// holds them in one top-level window. Touched on the user-interface thread only.
class QVProgressWindowHost {
 public:
  virtual ~QVProgressWindowHost() = default;

  // A new view for the entry whose cancel command reaches QVProgressWindow::ExecuteCancel.
  virtual std::shared_ptr<QVProgressEntryView> CreateEntryView(int32_t id) = 0;
  // Creates the (hidden) window titled with the given text.
  virtual void CreateWindow(const QVString& title) = 0;
  virtual void AddView(const std::shared_ptr<QVProgressEntryView>& view) = 0;
  virtual void RemoveView(const std::shared_ptr<QVProgressEntryView>& view) = 0;
  // Keeps the window's top-left corner and sizes its client area.
  virtual void SetClientSize(int32_t width, int32_t height) = 0;
  // Centres the window, restores its saved placement and shows it.
  virtual void ShowWindow() = 0;
  virtual void CloseWindow() = 0;
};

}  // namespace Quivane
