#include "gui/view/ViewValueAccessors.h"

#include "appcore/resources/QVPiece.h"
#include "gui/view/QVView.h"
#include "raster/QVRGBColor.h"

namespace Quivane {

bool GetColorValue(const QVVault::View& view, uint32_t key, QVRGBColor& out) {
  return QVVault::GetTyped(view, key, out);
}

bool SetColorValue(const QVVault::View& view, uint32_t key, const QVRGBColor& value) {
  return QVVault::SetTyped(view, key, value, true,
                           [](const QVRGBColor& a, const QVRGBColor& b) { return a.IsEqual(b); });
}

bool GetPieceValue(const QVVault::View& view, uint32_t key, QVPiece& out) {
  return QVVault::GetTyped(view, key, out);
}

bool SetPieceValue(const QVVault::View& view, uint32_t key, const QVPiece& value) {
  return QVVault::SetTyped(view, key, value, true, [](const QVPiece& a, const QVPiece& b) {
    return a.GetImage() == b.GetImage() && a.GetRect() == b.GetRect();
  });
}

bool GetSharedViewValue(const QVVault::View& view, uint32_t key, std::shared_ptr<QVView>& out) {
  return QVVault::GetTyped(view, key, out);
}

bool SetSharedViewValue(const QVVault::View& view, uint32_t key, const std::shared_ptr<QVView>& value) {
  return QVVault::SetTyped(view, key, value);
}

bool GetWeakViewValue(const QVVault::View& view, uint32_t key, std::shared_ptr<QVView>& out) {
  std::weak_ptr<QVView> stored;
  QVVault::GetTyped(view, key, stored);
  out = stored.lock();
  return out != nullptr;
}

bool SetWeakViewValue(const QVVault::View& view, uint32_t key, const std::weak_ptr<QVView>& value) {
  return QVVault::SetTyped(view, key, value, true,
                           [](const std::weak_ptr<QVView>& a, const std::weak_ptr<QVView>& b) {
                             return !a.owner_before(b) && !b.owner_before(a);
                           });
}

}  // namespace Quivane
