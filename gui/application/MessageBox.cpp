#include "gui/application/MessageBox.h"

#include <algorithm>

#include "appcore/QVCommandEventParameter.h"
#include "appcore/QVEvent.h"
#include "appcore/QVEventSender.h"
#include "appcore/QVFrameworkCommands.h"
#include "appcore/application/ApplicationTextTable.h"
#include "appcore/display/DisplayScale.h"
#include "appcore/resources/QVPiece.h"
#include "appcore/resources/QVResource.h"
#include "appcore/resources/QVResourceManager.h"
#include "foundation/QVException.h"
#include "gui/controls/QVCheckBox.h"
#include "gui/controls/QVPushButton.h"
#include "gui/controls/QVStaticIcon.h"
#include "gui/controls/QVStaticText.h"
#include "gui/controls/StandardPieces.h"
#include "gui/window/QVWindow.h"

namespace Quivane {

namespace {

constexpr uint32_t kOkLabel = 0xF0002, kCancelLabel = 0xF0001, kYesLabel = 0xF0003, kNoLabel = 0xF0004;
constexpr uint32_t kDontShowAgainLabel = 0xF0005, kSaveLabel = 0xF0006, kDontSaveLabel = 0xF0007;
constexpr int32_t kCheckBoxId = 1;
// Letters the check box may take as its access key, in order of preference.
constexpr char16_t kCheckBoxKeys[] = u"dnasothwgei";

bool IsKnownType(int32_t type) { return type >= 1 && type <= 6; }

uint32_t Command(const QVNamedIdentifier& command) { return static_cast<uint32_t>(command.GetID()); }

QVString FrameworkString(uint32_t id) {
  QVString text;
  if (id != 0) QVResource::GetString(text, id, GetFrameworkResources());
  return text;
}

QVString ApplicationTitle() {
  QVString title;
  try {
    ApplicationTextTable::Get(ApplicationTextTable::ApplicationTitleKey, title);
  } catch (const QVException&) {
    // Without the table there is no title.
  }
  return title;
}

QVPiece IconOfKind(int32_t kind) {
  QVPiece piece;
  const QVNamedIdentifier* identifier = kind == 2   ? &IconKindInformation
                                        : kind == 3 ? &IconKindQuestion
                                        : kind == 4 ? &IconKindWarning
                                        : kind == 5 ? &IconKindError
                                                    : nullptr;
  if (!identifier) return piece;
  try {
    GetStandardPiece(piece, static_cast<uint32_t>(identifier->GetID()));
  } catch (const QVException&) {
    // Without the standard pieces the box shows no icon.
  }
  return piece;
}

// The buttons of the type from left to right; labels 1 to 3 are the left, right and middle.
std::vector<SMessageBoxButton> ButtonsOfType(int32_t type, const std::array<SMessageBoxLabel, 3>& labels) {
  auto make = [](const SMessageBoxLabel& label, uint32_t kind, const QVNamedIdentifier& command) {
    return SMessageBoxButton{label.label, label.accessKey, label.ellipsis, kind, Command(command)};
  };
  switch (type) {
    case 1:
      return {make(labels[0], 2, OkCommand)};
    case 2:
      return {make(labels[0], 2, OkCommand), make(labels[1], 3, CancelCommand)};
    case 3:
      return {make(labels[0], 2, YesCommand), make(labels[1], 3, NoCommand)};
    default:
      return {make(labels[0], 2, YesCommand), make(labels[2], 1, NoCommand),
              make(labels[1], 3, CancelCommand)};
  }
}

// The labels ShowMessageDialog gives each type: left, right, middle.
std::array<SMessageBoxLabel, 3> DefaultLabels(int32_t type) {
  auto label = [](uint32_t id, char16_t key, uint32_t ellipsis = 0) {
    return SMessageBoxLabel{FrameworkString(id), key, ellipsis};
  };
  switch (type) {
    case 1:
      return {label(kOkLabel, 0), SMessageBoxLabel{}, SMessageBoxLabel{}};
    case 2:
      return {label(kOkLabel, 0), label(kCancelLabel, 0), SMessageBoxLabel{}};
    case 3:
      return {label(kYesLabel, u'y'), label(kNoLabel, u'n'), SMessageBoxLabel{}};
    case 4:
      return {label(kYesLabel, u'y'), label(kCancelLabel, 0), label(kNoLabel, u'n')};
    default:
      return {label(kSaveLabel, u's', type == 6 ? 1 : 0), label(kCancelLabel, 0),
              label(kDontSaveLabel, u'n')};
  }
}

uint32_t ResultOf(int32_t type, int32_t command) {
  if (OkCommand == command) return kMessageBoxOk;
  if (CancelCommand == command) return type == 1 ? kMessageBoxOk : kMessageBoxCancel;
  if (YesCommand == command) return kMessageBoxYes;
  if (NoCommand == command) return kMessageBoxNo;
  // Closed another way.
  return type == 1 ? kMessageBoxOk : type == 3 ? kMessageBoxNo : kMessageBoxCancel;
}

QVString FormatMessage(uint32_t stringId, const std::shared_ptr<QVResource>& resource,
                       const QVMessageParameters& parameters) {
  QVString format;
  QVResource::GetString(format, stringId, resource);
  std::vector<QVStringFormatParameter> all(parameters.begin(), parameters.end());
  all.resize(10, QVStringFormatParameter(QVString()));
  QVString text;
  QVString::Format(text, format, all[0], all[1], all[2], all[3], all[4], all[5], all[6], all[7], all[8],
                   all[9]);
  return text;
}

std::shared_ptr<QVView> PlainView(const SRect& frame, uint32_t autoResize) {
  auto view = QVView::Create();
  view->Move(frame);
  view->SetAutoResizeFlags(autoResize);
  return view;
}

SRect Sized(const std::shared_ptr<QVView>& view) {
  const SSize size = view->GetPreferredSize();
  return SRect{0, 0, size.width, size.height};
}

// The icon and the text side by side, the lower of the two centred against the higher.
std::shared_ptr<QVView> BuildPanel(const QVString& text, const QVPiece& icon, int32_t margin) {
  auto textView = QVStaticText::Create(text);
  textView->SetAutoResizeFlags(15);
  SRect textFrame = Sized(textView);
  const SRect piece = icon.GetRect();
  if (piece.GetWidth() < 1 || piece.GetHeight() < 1) {
    textView->Move(textFrame);
    auto panel = PlainView(textFrame, 15);
    panel->AddChild(textView);
    return panel;
  }
  auto iconView = QVStaticIcon::Create();
  iconView->SetIconPiece(icon);
  iconView->SetAutoResizeFlags(3);
  SRect iconFrame{0, 0, piece.GetWidth(), piece.GetHeight()};
  const int32_t height = std::max(iconFrame.GetHeight(), textFrame.GetHeight());
  iconFrame.Offset(0, (height - iconFrame.GetHeight()) / 2);
  textFrame.Offset(iconFrame.right + margin, (height - textFrame.GetHeight()) / 2);
  iconView->Move(iconFrame);
  textView->Move(textFrame);
  auto panel = PlainView(SRect{0, 0, textFrame.right, height}, 15);
  panel->AddChild(iconView);
  panel->AddChild(textView);
  return panel;
}

char16_t CheckBoxKey(const std::vector<SMessageBoxButton>& buttons) {
  for (const char16_t key : std::u16string_view(kCheckBoxKeys)) {
    const bool taken = std::any_of(buttons.begin(), buttons.end(), [key](const SMessageBoxButton& button) {
      return button.accessKey == key;
    });
    if (!taken) return key;
  }
  return u'd';
}

// The check box at the left, the buttons ending at the right edge one margin apart.
std::shared_ptr<QVView> BuildButtonRow(uint32_t options, const std::vector<SMessageBoxButton>& buttons,
                                       int32_t margin) {
  std::vector<std::shared_ptr<QVView>> views;
  std::vector<SRect> frames;
  int32_t width = 0;
  int32_t height = 0;
  std::shared_ptr<QVCheckBox> checkBox;
  SRect checkFrame{};
  if (options & kMessageBoxCheckBox) {
    checkBox = QVCheckBox::Create(FrameworkString(kDontShowAgainLabel));
    checkBox->SetAutoResizeFlags(9);
    checkBox->SetID(kCheckBoxId);
    checkBox->SetAccessKey(CheckBoxKey(buttons));
    checkFrame = Sized(checkBox);
    width = checkFrame.GetWidth();
    height = checkFrame.GetHeight();
  }
  const int32_t minimum = ScaleToDisplayX(80);
  for (const SMessageBoxButton& entry : buttons) {
    auto button =
        QVPushButton::Create(entry.label, static_cast<uint16_t>(entry.accessKey), entry.ellipsis != 0,
                             entry.commandId, static_cast<int32_t>(entry.kind));
    button->SetAutoResizeFlags(12);
    SRect frame = Sized(button);
    frame.right = std::max(frame.right, minimum);
    if (width >= 1) width += margin;
    width += frame.GetWidth();
    height = std::max(height, frame.GetHeight());
    views.push_back(button);
    frames.push_back(frame);
  }
  auto row = PlainView(SRect{0, 0, width, height}, 15);
  if (checkBox) {
    checkFrame.Offset(0, (height - checkFrame.GetHeight()) / 2);
    checkBox->Move(checkFrame);
    row->AddChild(checkBox);
  }
  int32_t right = width;
  for (size_t index = views.size(); index-- > 0;) {
    SRect& frame = frames[index];
    frame.Offset(right - frame.right, (height - frame.GetHeight()) / 2);
    views[index]->Move(frame);
    row->AddChild(views[index]);
    right = frame.left - margin;
  }
  return row;
}

}  // namespace

std::shared_ptr<QVWindow> BuildMessageBoxWindow(const QVString& text, const QVString& caption,
                                                const QVPiece& icon, uint32_t options,
                                                const std::vector<SMessageBoxButton>& buttons) {
  const int32_t margin = ScaleToDisplayX(10);
  const int32_t verticalMargin = ScaleToDisplayY(10);
  auto panel = BuildPanel(text, icon, margin);
  auto row = BuildButtonRow(options, buttons, margin);
  const int32_t panelHeight = panel->GetFrame().GetHeight();
  const int32_t rowHeight = row->GetFrame().GetHeight();
  const int32_t width = std::max(row->GetFrame().GetWidth(), panel->GetFrame().GetWidth());
  panel->Move(SRect{margin, verticalMargin, margin + width, verticalMargin + panelHeight});
  const int32_t rowTop = panelHeight + 2 * verticalMargin;
  row->Move(SRect{margin, rowTop, margin + width, rowTop + rowHeight});
  auto root = PlainView(SRect{0, 0, width + 2 * margin, panelHeight + rowHeight + 3 * verticalMargin}, 15);
  root->AddChild(panel);
  root->AddChild(row);

  auto window = QVWindow::Create(SWindowStyle{5, 20, 3, 0x206});
  window->SetTitle(caption.GetLength() > 0 ? caption : ApplicationTitle());
  window->SetContentView(root);
  // The buttons' commands end at the window, which answers them and ends its modal loop.
  const std::weak_ptr<QVWindow> weak = window;
  auto toWindow = [weak](QVEvent& event) -> uint32_t {
    const auto target = weak.lock();
    return target ? target->SendEvent(event) : 0;
  };
  root->GetEventSender().ConnectEvent(CommandQueryEvent.GetID(), toWindow);
  root->GetEventSender().ConnectEvent(CommandExecuteEvent.GetID(), toWindow);
  window->CenterOnOwner();
  window->SetVisible(true);
  return window;
}

uint32_t RunMessageBox(const QVString& text, const QVString& caption, int32_t type, int32_t kind,
                       uint32_t options, const std::array<SMessageBoxLabel, 3>& labels) {
  if (!IsKnownType(type)) return kMessageBoxCancel;
  std::shared_ptr<QVWindow> window;
  try {
    window = BuildMessageBoxWindow(text, caption, IconOfKind(kind), options, ButtonsOfType(type, labels));
  } catch (const QVException&) {
    return ResultOf(type, 0);
  }
  const int32_t command = window->RunModalLoop();
  bool ticked = false;
  if (const auto root = window->GetClientView()) {
    if (const auto box = std::dynamic_pointer_cast<QVCheckBox>(root->FindView(kCheckBoxId)))
      ticked = box->IsChecked();
  }
  window->Close();
  return ResultOf(type, command) + (ticked ? kMessageBoxDontShowAgain : 0);
}

uint32_t ShowMessageDialog(const QVString& text, const QVString& caption, int32_t type, int32_t kind,
                           uint32_t options) {
  if (!IsKnownType(type)) return kMessageBoxCancel;
  return RunMessageBox(text, caption, type, kind, options, DefaultLabels(type));
}

uint32_t ShowResourceMessage(uint32_t stringId, int32_t type, int32_t kind, uint32_t options,
                             const std::shared_ptr<QVResource>& resource,
                             const QVMessageParameters& parameters) {
  return ShowMessageDialog(FormatMessage(stringId, resource, parameters), QVString(), type, kind, options);
}

uint32_t ShowResourceMessageEx(uint32_t stringId, int32_t type, int32_t kind, uint32_t options,
                               const std::array<SMessageBoxLabelId, 3>& labels,
                               const std::shared_ptr<QVResource>& resource,
                               const QVMessageParameters& parameters) {
  std::array<SMessageBoxLabel, 3> shown;
  for (size_t index = 0; index < labels.size(); ++index) {
    if (labels[index].stringId != 0)
      QVResource::GetString(shown[index].label, labels[index].stringId, resource);
    shown[index].accessKey = labels[index].accessKey;
    shown[index].ellipsis = labels[index].ellipsis;
  }
  return RunMessageBox(FormatMessage(stringId, resource, parameters), QVString(), type, kind, options, shown);
}

}  // namespace Quivane
