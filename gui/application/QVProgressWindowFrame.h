#pragma once

#include <memory>

#include "appcore/application/QVProgressWindowHost.h"

namespace Quivane {

class QVView;
class QVWindow;

// The progress window itself: a captioned window, centred over the program, whose client
// area holds the entries' panels one below the other.
class QVProgressWindowFrame : public QVProgressWindowHost {
 public:
  std::shared_ptr<QVProgressEntryView> CreateEntryView(int32_t id) override;
  void CreateWindow(const QVString& title) override;
  void AddView(const std::shared_ptr<QVProgressEntryView>& view) override;
  void RemoveView(const std::shared_ptr<QVProgressEntryView>& view) override;
  void SetClientSize(int32_t width, int32_t height) override;
  void ShowWindow() override;
  void CloseWindow() override;

  // Empty while no entry is shown.
  const std::shared_ptr<QVWindow>& GetWindow() const { return m_window; }

 private:
  std::shared_ptr<QVWindow> m_window;
  std::shared_ptr<QVView> m_content;
};

}  // namespace Quivane
