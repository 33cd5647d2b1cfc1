#pragma once

#include <memory>

#include "foundation/QVNamedIdentifier.h"
#include "foundation/QVString.h"

namespace Quivane {

class QVEvent;
class QVPiece;
class QVViewInterface;

// A palette shown as a tab changes its tab's icon, title or second icon by sending this
// event to its own view, which passes it up to the tab area. One event carries one value.
extern const QVNamedIdentifier PaletteTabEvent;
extern const QVNamedIdentifier PaletteTabIconKey;
extern const QVNamedIdentifier PaletteTabTitleKey;
extern const QVNamedIdentifier PaletteTabSecondIconKey;

// Each delivers to the view when there is one; an empty view pointer sends nothing.
void SendPaletteTabIcon(const std::shared_ptr<QVViewInterface>& view, const std::shared_ptr<QVPiece>& piece);
void SendPaletteTabTitle(const std::shared_ptr<QVViewInterface>& view, const QVString& title);
void SendPaletteTabSecondIcon(const std::shared_ptr<QVViewInterface>& view,
                              const std::shared_ptr<QVPiece>& piece);

// True and the value when the event holds one under its key; otherwise false and the
// output emptied.
bool GetPaletteTabIcon(const QVEvent& event, std::shared_ptr<QVPiece>& piece);
bool GetPaletteTabTitle(const QVEvent& event, QVString& title);
bool GetPaletteTabSecondIcon(const QVEvent& event, std::shared_ptr<QVPiece>& piece);

}  // namespace Quivane
