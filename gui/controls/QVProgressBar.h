#pragma once

#include <cstdint>
#include <memory>

#include "gui/view/QVView.h"

namespace Quivane {

// A bar filled to position / limit, or, in the indeterminate display, striped without an
// extent. It redraws only when what it shows changes. Setting the position ends the
// stripes, and so does a new limit.
class QVProgressBar : public QVView {
 public:
  static std::shared_ptr<QVProgressBar> Create();

  void SetPosition(int64_t position);
  void SetLimit(int64_t limit);
  void SetIndeterminate(bool on);
  int64_t GetPosition() const { return m_position; }
  int64_t GetLimit() const { return m_limit; }
  bool IsIndeterminate() const { return m_indeterminate; }
  // The filled width in pixels for the current bounds; 0 while striped.
  int32_t GetFilledWidth() const;

  void OnDraw(QVEvent& event) override;

 private:
  void ChangeShown(int32_t filledBefore, bool stripesBefore);

  int64_t m_position = 0;
  int64_t m_limit = 0;
  bool m_indeterminate = false;
};

}  // namespace Quivane
