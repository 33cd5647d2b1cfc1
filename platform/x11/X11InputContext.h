#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/api/QVInputMethodContext.h"
#include "platform/api/SNativeMessage.h"

namespace Quivane::Legacy {

// The input method of one top-level window over XIM: on-the-spot callbacks when the input
// method offers them (its composition is drawn by the window), else none. Preedit start,
// draw, caret and done, and committed text, reach the window's input-method handlers.
class X11InputContext : public QVInputMethodContext {
 public:
  // Null when the input method cannot serve the window.
  static std::unique_ptr<X11InputContext> Create(Display* display, XIM im, ::Window xid, NativeWindow window);
  ~X11InputContext() override;
  X11InputContext(const X11InputContext&) = delete;
  X11InputContext& operator=(const X11InputContext&) = delete;

  // The events the input method needs beside the window's own.
  long GetFilterEvents() const;
  void SetFocus(bool focused);
  // Text the input method committed with a key press (differing from what the key types
  // by itself); empty for a plain key.
  std::string LookUpCommit(XKeyEvent& event);
  // Hands committed text to the window's handlers; false when the window did not take it.
  bool Commit(const std::string& utf8);
  // Whether keys compose text through the input method. One that does not report its state
  // (the built-in one) keeps the last state asked for, closed at first.
  void SetOpen(bool open);
  bool IsOpen() const;
  // Ends a running composition and gives its text, for the caller to commit; empty when
  // none ran.
  std::string Complete();

  int32_t GetPixelsPerInchY() const override;
  uint8_t GetTextCharset() const override { return 0; }
  void SetCompositionFont(const SImeFontRecord&) override {}
  void SetCompositionPoint(int32_t x, int32_t y) override;
  void SetCompositionDefault() override {}
  void SetCandidatePoint(int32_t x, int32_t y) override { SetCompositionPoint(x, y); }
  bool GetResultString(QVString& result) const override;
  bool GetComposition(SImeComposition& composition) const override;

 private:
  X11InputContext(Display* display, NativeWindow window) : m_display(display), m_window(window) {}
  static int PreeditStart(XIC, XPointer self, XPointer);
  static void PreeditDone(XIC, XPointer self, XPointer);
  static void PreeditDraw(XIC, XPointer self, XPointer call);
  static void PreeditCaret(XIC, XPointer self, XPointer call);
  void SendComposition();

  Display* m_display;
  NativeWindow m_window;
  XIC m_ic = nullptr;
  QVString m_result;
  std::u32string m_preedit;                  // in characters, as the input method counts
  std::vector<uint8_t> m_preeditAttributes;  // one per character
  int32_t m_caret = 0;
  bool m_open = false;
};

}  // namespace Quivane::Legacy
