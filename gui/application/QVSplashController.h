#pragma once

#include <boost/signals2/trackable.hpp>
#include <cstdint>
#include <memory>

#include "appcore/QVTimeSecond.h"
#include "foundation/QVNamedIdentifier.h"

namespace Quivane {

class QVEvent;
class QVView;
class QVWindow;

// The timer id of the splash's icon view, and the window value that allows closing.
extern const QVNamedIdentifier SplashTimerId;
extern const QVNamedIdentifier SplashCloseAllowedKey;

// Closes the splash window on a click, on "ok" or "cancel", or, timed, once its duration has
// passed. Kept alive by the icon view's value store; refers to the window weakly.
class QVSplashController : public boost::signals2::trackable {
 public:
  QVSplashController(const std::shared_ptr<QVWindow>& window, int32_t timed, const QVTimeSecond& duration);

  // Listens to every event of the icon view and of the window while the controller lives;
  // the timed form starts the icon view's timer.
  static void Start(const std::shared_ptr<QVSplashController>& controller,
                    const std::shared_ptr<QVView>& iconView);
  uint32_t HandleEvent(QVEvent& event);

 private:
  void Close();

  std::weak_ptr<QVWindow> m_window;
  int32_t m_timed;
  QVTimeSecond m_duration;
};

}  // namespace Quivane
