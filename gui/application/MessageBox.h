#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/QVString.h"
#include "foundation/QVStringFormatParameter.h"

namespace Quivane {

class QVPiece;
class QVResource;
class QVWindow;

// Results of the message boxes; kDontShowAgain is added when the box was ticked.
enum : uint32_t {
  kMessageBoxOk = 1,
  kMessageBoxCancel = 2,
  kMessageBoxYes = 3,
  kMessageBoxNo = 4,
  kMessageBoxDontShowAgain = 0x100,
};
// Options: bit 0 adds the don't-show-again check box (view id 1).
constexpr uint32_t kMessageBoxCheckBox = 1;

// One button: label, access key (a UTF-16 unit, 0 for none), "..." appended, the push
// button's kind (2 default, 3 cancelling, 1 other) and the command it performs.
struct SMessageBoxButton {
  QVString label;
  uint32_t accessKey = 0;
  uint32_t ellipsis = 0;
  uint32_t kind = 1;
  uint32_t commandId = 0;
};

// What a caller chooses for one button; the type decides its place, command and kind.
struct SMessageBoxLabel {
  QVString label;
  uint32_t accessKey = 0;
  uint32_t ellipsis = 0;
};

// The same, with the label a string id of the given resource (0 for an empty label).
struct SMessageBoxLabelId {
  uint32_t stringId = 0;
  uint32_t accessKey = 0;
  uint32_t ellipsis = 0;
};

using QVMessageParameters = std::vector<QVStringFormatParameter>;

// Types: 1 OK; 2 OK, Cancel; 3 Yes, No; 4 Yes, No, Cancel; 5 Save, Don't save, Cancel; 6 as
// 5 with "..." after Save. Kinds: 2 information, 3 question, 4 warning, 5 error icons; any
// other kind shows none. Each box runs modally until a button ends it and answers which;
// another type shows nothing and answers 2. User-interface thread only.

// Labels 1 to 3: the left, right and (for three buttons) middle button.
uint32_t RunMessageBox(const QVString& text, const QVString& caption, int32_t type, int32_t kind,
                       uint32_t options, const std::array<SMessageBoxLabel, 3>& labels);
// The type's own labels from the framework's resources.
uint32_t ShowMessageDialog(const QVString& text, const QVString& caption, int32_t type, int32_t kind,
                           uint32_t options);
// The text is the resource's string formatted with up to ten parameters; the caption is
// the application title.
uint32_t ShowResourceMessage(uint32_t stringId, int32_t type, int32_t kind, uint32_t options,
                             const std::shared_ptr<QVResource>& resource,
                             const QVMessageParameters& parameters);
uint32_t ShowResourceMessageEx(uint32_t stringId, int32_t type, int32_t kind, uint32_t options,
                               const std::array<SMessageBoxLabelId, 3>& labels,
                               const std::shared_ptr<QVResource>& resource,
                               const QVMessageParameters& parameters);

// The box's window, shown over the main window: icon and text above, the check box and the
// buttons in a row below. An icon piece without area shows no icon.
std::shared_ptr<QVWindow> BuildMessageBoxWindow(const QVString& text, const QVString& caption,
                                                const QVPiece& icon, uint32_t options,
                                                const std::vector<SMessageBoxButton>& buttons);

}  // namespace Quivane
