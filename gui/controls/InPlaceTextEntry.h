#pragma once

#include <cstdint>
#include <memory>

#include "appcore/SRect.h"
#include "foundation/QVString.h"

namespace Quivane {

class QVEditBox;
class QVView;
class QVWindow;

// Text typed right where an entry is shown: a small modal window holding one edit box over
// the entry's screen rectangle (grown by 5 pixels on every side). The edit box takes, in
// order, the alignment a, the input kind b, the maximum length c and the single-line flag
// d (callers pass 0, 0, 64, 1). Return confirms and Escape cancels; Alt+Return never confirms
// (with d = 0 it types a line break).

// 1 with the text when confirmed; 0 with an empty text when cancelled.
int32_t EditTextInPlace(QVString& out, const QVString& text, const SRect& rect, int32_t a, int32_t b,
                        int32_t c, int32_t d, const std::shared_ptr<QVView>& owner);
// 1 with the exact number when a number was confirmed; the number is left alone otherwise.
int32_t EditNumberInPlace(QVRational& out, const QVString& text, const QVRational& minimum,
                          const QVRational& maximum, const SRect& rect, int32_t a, int32_t b, int32_t c,
                          const std::shared_ptr<QVView>& owner);

std::shared_ptr<QVWindow> CreateInPlaceEditWindow(const QVString& text, const SRect& rect, int32_t a,
                                                  int32_t b, int32_t c, int32_t d,
                                                  const std::shared_ptr<QVView>& owner);
// Shows the window, runs its modal loop and closes it.
int32_t RunInPlaceEditWindow(const std::shared_ptr<QVWindow>& window, QVString& out);
int32_t RunInPlaceEditNumber(const std::shared_ptr<QVWindow>& window, QVRational& out);
std::shared_ptr<QVEditBox> GetInPlaceEditBox(const std::shared_ptr<QVWindow>& window);

}  // namespace Quivane
