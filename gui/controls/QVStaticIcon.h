#pragma once

#include <memory>

#include "foundation/QVNamedIdentifier.h"
#include "gui/view/QVView.h"

namespace Quivane {

class QVPiece;
class QVString;

// The value-store key of the piece a static icon shows.
extern const QVNamedIdentifier kIconPieceKey;

// A view that shows one image piece centred in its bounds, dimmed when it is disabled in
// its tree. It takes no pointer or key input, so clicks reach the view behind it.
class QVStaticIcon : public QVView {
 public:
  static std::shared_ptr<QVStaticIcon> Create();
  static void GetClassName(QVString& out);

  // Stores the piece; the icon is not redrawn by this alone.
  void SetIconPiece(const QVPiece& piece);

  // Reads its own record of class "QVStaticIcon" (item 1 the view part, item 2 a piece of
  // the same resource, item 3 an identifier whose standard piece replaces it); a record of
  // another class is the view part itself.
  void LoadFromResource(QVResourceRecord& record,
                        const std::shared_ptr<QVResourceLookup>& resources) override;
  void OnDraw(QVEvent& event) override;
};

}  // namespace Quivane
