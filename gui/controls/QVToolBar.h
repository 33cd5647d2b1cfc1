#pragma once

#include "gui/view/QVView.h"

namespace Quivane {

// A row of command buttons. The rest of the program holds tool bars as view handles and
// reaches them through the tool bar access functions, which tell a tool bar from other
// views by this type; the bar's own operations come with the tool bar itself.
class QVToolBar : public QVView {
 public:
  QVToolBar() = default;
  ~QVToolBar() override = default;
};

}  // namespace Quivane
