#include "gui/application/SplashWindow.h"

#include "appcore/QVEvent.h"
#include "appcore/QVEventSender.h"
#include "appcore/display/DisplayScale.h"
#include "appcore/input/QVDrawEventParameter.h"
#include "appcore/moduleinfo/QVModuleInfo.h"
#include "appcore/resources/QVPiece.h"
#include "appcore/resources/QVResource.h"
#include "foundation/QVException.h"
#include "gui/application/QVSplashController.h"
#include "gui/controls/QVStaticIcon.h"
#include "gui/window/QVWindow.h"
#include "raster/QVChannel.h"
#include "raster/draw/QVFontManager.h"
#include "raster/draw/QVGraphicContext.h"

namespace Quivane {

namespace {

const QVNamedIdentifier SplashControllerKey(nullptr, nullptr, 0);
const QVNamedIdentifier SplashTextKey(nullptr, nullptr, 0);
constexpr uint32_t kTextColour = 8;

uint32_t Key(const QVNamedIdentifier& identifier) { return static_cast<uint32_t>(identifier.GetID()); }

QVString SplashText(uint32_t textId, const std::shared_ptr<QVResource>& resources) {
  QVString format;
  QVResource::GetString(format, textId, resources);
  QVString moduleText;
  try {
    QVModuleInfo info;
    QVResource::GetModuleInfo(info, resources);
    info.GetText5(moduleText);
  } catch (const QVException&) {
    // A module without information gives an empty parameter.
  }
  const QVStringFormatParameter empty{QVString()};
  QVString text;
  QVString::Format(text, format, QVStringFormatParameter(moduleText), empty, empty, empty, empty, empty,
                   empty, empty, empty, empty);
  return text;
}

std::shared_ptr<QVFont> SplashFont() {
  try {
    QVFontManager& fonts = QVFontManager::GetInstance();
    const auto id = static_cast<uint32_t>(FontKeyVariableWidth.GetID());
    return fonts.HasFont(id) != 0 ? fonts.GetFont(id) : nullptr;
  } catch (const QVException&) {
    return nullptr;
  }
}

// The text's rectangle with its named corner at the scaled point, then held inside the client.
SRect PlaceText(const SSize& size, int32_t position, int32_t x, int32_t y, const SRect& client) {
  SRect rect{0, 0, size.width, size.height};
  const int32_t px = ScaleToDisplayX(x);
  const int32_t py = ScaleToDisplayY(y);
  switch (position) {
    case 1:
      rect.Offset(px, py);
      break;
    case 2:
      rect.Offset(px - size.width, py);
      break;
    case 3:
      rect.Offset(px, py - size.height);
      break;
    case 4:
      rect.Offset(px - size.width, py - size.height);
      break;
    default:
      break;
  }
  if (rect.left < client.left) {
    rect.Offset(client.left - rect.left, 0);
  } else if (rect.right > client.right) {
    rect.Offset(client.right - rect.right, 0);
  }
  if (rect.top < client.top) {
    rect.Offset(0, client.top - rect.top);
  } else if (rect.bottom > client.bottom) {
    rect.Offset(0, client.bottom - rect.bottom);
  }
  return rect;
}

void AddText(const std::shared_ptr<QVView>& iconView, const QVString& text, int32_t position, int32_t x,
             int32_t y) {
  const std::shared_ptr<QVFont> font = SplashFont();
  if (text.GetLength() == 0 || !font) return;
  auto textView = QVView::Create();
  QVAnyValue value(text);
  textView->SetValue(Key(SplashTextKey), value);
  // Clicks on the text close the splash as clicks on the image do.
  textView->SetStyleA(0);
  textView->Move(PlaceText(font->GetStringSize(text), position, x, y, iconView->GetBounds()));
  textView->SetShown(1);
  textView->SetEnabled(1);
  const std::weak_ptr<QVView> weak = textView;
  textView->GetEventSender().ConnectEvent(DrawEvent.GetID(), [weak, font](QVEvent& event) -> uint32_t {
    const auto view = weak.lock();
    const QVDrawEventParameter draw(event);
    const auto context = draw.GetGraphicContext();
    const QVString* shown = view ? view->GetValue(Key(SplashTextKey)).Get<QVString>() : nullptr;
    if (context && shown)
      context->DrawText(0, 0, *shown, *font, draw.GetColor(kTextColour), QVChannel::From8(255));
    return 1;
  });
  iconView->AddChild(textView);
}

std::shared_ptr<QVWindow> BuildSplash(uint32_t pieceId, uint32_t textId, int32_t position, int32_t x,
                                      int32_t y, const std::shared_ptr<QVResource>& resources, int32_t timed,
                                      const QVTimeSecond& duration) {
  if (!resources) return nullptr;
  QVPiece piece;
  QVResource::GetPiece(piece, pieceId, resources);
  const SRect pieceRect = piece.GetRect();
  auto window = QVWindow::Create(SWindowStyle{5, 256, 3, 66});
  auto iconView = QVStaticIcon::Create();
  iconView->SetIconPiece(piece);
  iconView->SetStyleA(3);
  iconView->Move(SRect{0, 0, pieceRect.GetWidth(), pieceRect.GetHeight()});
  iconView->SetAutoResizeFlags(15);
  window->SetContentView(iconView);
  window->CenterOnOwner();
  if (textId != 0) AddText(iconView, SplashText(textId, resources), position, x, y);
  auto controller = std::make_shared<QVSplashController>(window, timed, duration);
  QVAnyValue held(controller);
  iconView->SetValue(Key(SplashControllerKey), held);
  QVSplashController::Start(controller, iconView);
  QVAnyValue allowed(uint32_t{1});
  window->SetValue(Key(SplashCloseAllowedKey), allowed);
  return window;
}

}  // namespace

std::shared_ptr<QVWindow> CreateSplashWindow(uint32_t pieceId, uint32_t textId, int32_t position, int32_t x,
                                             int32_t y, const std::shared_ptr<QVResource>& resources) {
  return BuildSplash(pieceId, textId, position, x, y, resources, 0, QVTimeSecond());
}

std::shared_ptr<QVWindow> CreateTimedSplashWindow(uint32_t pieceId, uint32_t textId, int32_t position,
                                                  int32_t x, int32_t y,
                                                  const std::shared_ptr<QVResource>& resources,
                                                  const QVTimeSecond& duration) {
  return BuildSplash(pieceId, textId, position, x, y, resources, 1, duration);
}

}  // namespace Quivane
