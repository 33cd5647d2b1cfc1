#pragma once

#include <cstdint>
#include <memory>

#include "appcore/QVVault.h"

namespace Quivane {

class QVPiece;
class QVRGBColor;
class QVView;

// Typed access to a view's value store for the toolkit's own value types, with the rules
// of QVVault's typed accessors: reads answer false and the default (black, an empty
// piece, no view) unless the stored value is exactly of the type; writes compare first,
// store, redraw the view, and answer whether they stored.

bool GetColorValue(const QVVault::View& view, uint32_t key, QVRGBColor& out);
bool SetColorValue(const QVVault::View& view, uint32_t key, const QVRGBColor& value);
// Pieces are equal when they show the same part of the same image.
bool GetPieceValue(const QVVault::View& view, uint32_t key, QVPiece& out);
bool SetPieceValue(const QVVault::View& view, uint32_t key, const QVPiece& value);
// A shared view keeps the stored view alive; a weak one does not, and reads as absent once
// that view is gone.
bool GetSharedViewValue(const QVVault::View& view, uint32_t key, std::shared_ptr<QVView>& out);
bool SetSharedViewValue(const QVVault::View& view, uint32_t key, const std::shared_ptr<QVView>& value);
bool GetWeakViewValue(const QVVault::View& view, uint32_t key, std::shared_ptr<QVView>& out);
bool SetWeakViewValue(const QVVault::View& view, uint32_t key, const std::weak_ptr<QVView>& value);

}  // namespace Quivane
