#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "appcore/SRect.h"
#include "foundation/QVString.h"
#include "gui/view/QVView.h"

namespace Quivane {

class QVFont;

// A label: one or more lines of text aligned in its frame, optionally wrapped to its width,
// with an optional trailing colon and its mnemonic marked in the text. It takes no input,
// so hit testing passes over it.
//
// The operations take the label as a view and do nothing (getters: the default) for a view
// of another class.
class QVStaticText : public QVView {
 public:
  QVStaticText();
  static std::shared_ptr<QVStaticText> Create();
  static std::shared_ptr<QVStaticText> Create(const QVString& text);

  static void SetText(const Pointer& view, const QVString& text);
  static bool GetText(const Pointer& view, QVString& out);
  // The same on the label itself.
  void SetText(const QVString& text);
  const QVString& GetText() const { return m_text; }
  // 1 left, 2 centre, 3 right; 1 top, 2 middle, 3 bottom; other values as left and top.
  static void SetHorizontalAlignment(const Pointer& view, int32_t alignment);
  static void SetVerticalAlignment(const Pointer& view, int32_t alignment);
  static void SetWordWrap(const Pointer& view, int32_t wrap);
  // Bit 0: the displayed text ends with ":".
  static void SetColonFlag(const Pointer& view, uint32_t flag);
  // Labels draw in the control font.
  static std::shared_ptr<QVFont> GetFont(const Pointer& view);
  // (0, 0, width, height) of the text, measured once and kept until the text, the wrapping
  // or (while wrapping) the frame changes.
  static bool GetTextExtent(const Pointer& view, SRect& out);
  static QVString GetDisplayText(const Pointer& view);

  // Its own record "QVStaticText": item 1 the view part, 2 the text's string id, 3 and 4 the
  // alignments (0 keeps them), 5 the colon flag; a record of another name is the view part.
  void LoadFromResource(QVResourceRecord& record,
                        const std::shared_ptr<QVResourceLookup>& resources) override;
  void Move(const SRect& frame) override;
  // Publishes the text's extent as the preferred size.
  void ComputeSizeHints() override;
  void OnDraw(QVEvent& event) override;
  void OnAccessKeyChanged(uint16_t key) override;

 private:
  static QVStaticText* As(const Pointer& view) { return dynamic_cast<QVStaticText*>(view.get()); }
  void RebuildDisplayText();
  SRect MeasureText(const QVFont& font) const;
  // The lines a line of the text takes: the pieces it wraps into, else the line itself.
  void WrapLine(std::vector<QVString>& out, const QVString& line, const QVFont& font,
                int32_t textFlags) const;

  QVString m_text;
  QVString m_displayText;
  int32_t m_horizontalAlignment = 1;
  int32_t m_verticalAlignment = 2;
  int32_t m_wordWrap = 0;
  uint32_t m_colonFlag = 0;
  bool m_extentValid = false;
  SRect m_extent;
};

}  // namespace Quivane
