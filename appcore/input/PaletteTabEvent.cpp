#include "appcore/input/PaletteTabEvent.h"

#include "appcore/QVEvent.h"
#include "appcore/QVViewInterface.h"
#include "appcore/input/EventIdSet.h"

namespace Quivane {

const QVNamedIdentifier PaletteTabEvent(nullptr, nullptr, 0);
const QVNamedIdentifier PaletteTabIconKey(nullptr, nullptr, 0);
const QVNamedIdentifier PaletteTabTitleKey(nullptr, nullptr, 0);
const QVNamedIdentifier PaletteTabSecondIconKey(nullptr, nullptr, 0);

namespace {

template <class T>
void SendPaletteTabValue(const std::shared_ptr<QVViewInterface>& view, const QVNamedIdentifier& key,
                         const T& value) {
  if (!view) return;
  QVEvent event(PaletteTabEvent.GetID());
  event.SetValue(RecordKey(key), value);
  view->DispatchEvent(event);
}

template <class T>
bool GetPaletteTabValue(const QVEvent& event, const QVNamedIdentifier& key, T& out) {
  if (event.GetValue(RecordKey(key), out)) return true;
  out = T();
  return false;
}

}  // namespace

void SendPaletteTabIcon(const std::shared_ptr<QVViewInterface>& view, const std::shared_ptr<QVPiece>& piece) {
  SendPaletteTabValue(view, PaletteTabIconKey, piece);
}

void SendPaletteTabTitle(const std::shared_ptr<QVViewInterface>& view, const QVString& title) {
  SendPaletteTabValue(view, PaletteTabTitleKey, title);
}

void SendPaletteTabSecondIcon(const std::shared_ptr<QVViewInterface>& view,
                              const std::shared_ptr<QVPiece>& piece) {
  SendPaletteTabValue(view, PaletteTabSecondIconKey, piece);
}

bool GetPaletteTabIcon(const QVEvent& event, std::shared_ptr<QVPiece>& piece) {
  return GetPaletteTabValue(event, PaletteTabIconKey, piece);
}

bool GetPaletteTabTitle(const QVEvent& event, QVString& title) {
  return GetPaletteTabValue(event, PaletteTabTitleKey, title);
}

bool GetPaletteTabSecondIcon(const QVEvent& event, std::shared_ptr<QVPiece>& piece) {
  return GetPaletteTabValue(event, PaletteTabSecondIconKey, piece);
}

}  // namespace Quivane
