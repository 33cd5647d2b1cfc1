#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/api/SNativeFormData.h"

namespace Quivane {

// The system clipboard as the program sees it: a set of clipboard formats, each with its
// block or promised. A promised format is made when a reader asks for it: the application's
// clipboard slot hears kind 3 with the payload kind and answers through RenderItem; before
// the clipboard's owner goes away it hears kind 4 and renders what it can.
class QVSystemClipboard {
 public:
  virtual ~QVSystemClipboard() = default;

  // Takes the clipboard. Its formats become those of the items, in order, then every format
  // of each promised kind; a kind without a clipboard format is not offered.
  virtual void SetContents(std::vector<NativeFormDataPtr> items,
                           const std::vector<int32_t>& promisedKinds) = 0;
  // Empties the clipboard without keeping it.
  virtual void Clear() = 0;
  // Inside a render request: the block of a promised format. An item for a format nobody
  // promised is ignored.
  virtual void RenderItem(NativeFormDataPtr item) = 0;
  // Whether the program holds the clipboard.
  virtual bool IsOwner() const = 0;
  // The formats on the clipboard, in the owner's order.
  virtual void GetFormats(std::vector<uint16_t>& formats) = 0;
  // An unowned item with the block of one format; null when the clipboard does not have it
  // or its owner does not deliver it in time.
  virtual NativeFormDataPtr GetItem(int32_t kind, uint16_t format) = 0;
  // Before the program ends: promised formats are made, and the contents are handed to a
  // clipboard keeper when the system has one.
  virtual void RenderAll() = 0;

  // The back end's clipboard; an in-memory one while none is installed.
  static QVSystemClipboard& Get();
  // Not owned; null goes back to the in-memory one.
  static void Install(QVSystemClipboard* clipboard);
};

}  // namespace Quivane
