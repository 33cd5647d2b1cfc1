#include "platform/x11/X11InputContext.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <memory>

#include "foundation/QVTextEncoding.h"
#include "platform/api/NativeWindow.h"
#include "platform/posix/InputMethodMessages.h"
#include "platform/posix/QVSystemQueries.h"
#include "platform/x11/X11Keyboard.h"

namespace Quivane::Legacy {

namespace {

QVString FromUtf8(const std::string& text) {
  QVString out;
  try {
    QVTextEncoding::FromUTF8(out, reinterpret_cast<const uint8_t*>(text.data()),
                             static_cast<int32_t>(text.size()));
  } catch (...) {
    out.Empty();
  }
  return out;
}

// Characters of an input method's text: wide characters, or multibyte text of the locale.
std::u32string Characters(const XIMText& text) {
  std::u32string out;
  if (text.encoding_is_wchar) {
    for (unsigned short i = 0; i < text.length && text.string.wide_char; ++i)
      out.push_back(static_cast<char32_t>(text.string.wide_char[i]));
    return out;
  }
  const char* bytes = text.string.multi_byte;
  if (!bytes) return out;
  std::mbstate_t state{};
  size_t left = std::strlen(bytes);
  while (left > 0) {
    wchar_t character;
    const size_t used = std::mbrtowc(&character, bytes, left, &state);
    if (used == 0 || used > left) break;
    out.push_back(static_cast<char32_t>(character));
    bytes += used;
    left -= used;
  }
  return out;
}

// Xlib declares every input-method callback with one type, whatever it returns.
template <class F>
XIMProc Callback(F function) {
  return reinterpret_cast<XIMProc>(reinterpret_cast<void (*)()>(function));
}

uint8_t AttributeOf(XIMFeedback feedback) {
  if (feedback & XIMReverse) return kImeAttrTargetConverted;
  if (feedback & XIMHighlight) return kImeAttrTargetNotConverted;
  return kImeAttrInput;
}

}  // namespace

std::unique_ptr<X11InputContext> X11InputContext::Create(Display* display, XIM im, ::Window xid,
                                                         NativeWindow window) {
  if (!im) return nullptr;
  XIMStyles* styles = nullptr;
  if (XGetIMValues(im, XNQueryInputStyle, &styles, nullptr) != nullptr || !styles) return nullptr;
  const XIMStyle onTheSpot = XIMPreeditCallbacks | XIMStatusNothing;
  const XIMStyle plain = XIMPreeditNothing | XIMStatusNothing;
  XIMStyle chosen = 0;
  for (unsigned short i = 0; i < styles->count_styles; ++i) {
    if (styles->supported_styles[i] == onTheSpot) chosen = onTheSpot;
    if (styles->supported_styles[i] == plain && chosen == 0) chosen = plain;
  }
  XFree(styles);
  if (chosen == 0) return nullptr;
  std::unique_ptr<X11InputContext> context(new X11InputContext(display, window));
  auto* self = reinterpret_cast<XPointer>(context.get());
  if (chosen == onTheSpot) {
    XIMCallback start{self, Callback(&PreeditStart)};
    XIMCallback done{self, Callback(&PreeditDone)};
    XIMCallback draw{self, Callback(&PreeditDraw)};
    XIMCallback caret{self, Callback(&PreeditCaret)};
    XVaNestedList preedit =
        XVaCreateNestedList(0, XNPreeditStartCallback, &start, XNPreeditDoneCallback, &done,
                            XNPreeditDrawCallback, &draw, XNPreeditCaretCallback, &caret, nullptr);
    context->m_ic = XCreateIC(im, XNInputStyle, chosen, XNClientWindow, xid, XNFocusWindow, xid,
                              XNPreeditAttributes, preedit, nullptr);
    XFree(preedit);
  } else {
    context->m_ic = XCreateIC(im, XNInputStyle, chosen, XNClientWindow, xid, XNFocusWindow, xid, nullptr);
  }
  if (!context->m_ic) return nullptr;
  return context;
}

X11InputContext::~X11InputContext() {
  if (m_ic) XDestroyIC(m_ic);
}

long X11InputContext::GetFilterEvents() const {
  long mask = 0;
  XGetICValues(m_ic, XNFilterEvents, &mask, nullptr);
  return mask;
}

void X11InputContext::SetFocus(bool focused) {
  if (focused)
    XSetICFocus(m_ic);
  else
    XUnsetICFocus(m_ic);
}

std::string X11InputContext::LookUpCommit(XKeyEvent& event) {
  std::string text(64, '\0');
  Status status = 0;
  int length = Xutf8LookupString(m_ic, &event, text.data(), static_cast<int>(text.size()), nullptr, &status);
  if (status == XBufferOverflow) {
    text.resize(static_cast<size_t>(length));
    length = Xutf8LookupString(m_ic, &event, text.data(), length, nullptr, &status);
  }
  if (status != XLookupChars && status != XLookupBoth) return {};
  text.resize(static_cast<size_t>(length));
  return text == X11Keyboard::KeymapText(event) ? std::string() : text;
}

bool X11InputContext::Commit(const std::string& utf8) {
  SNativeWindow* record = NativeWindowFromHandle(m_window);
  if (!record || !record->callbacks.OnInputMethod) return false;
  m_result = FromUtf8(utf8);
  const int64_t taken = OnImeComposition(record, this, kImeResultString);
  m_result.Empty();
  return taken != 0;
}

void X11InputContext::SetOpen(bool open) {
  m_open = open;
  XVaNestedList preedit =
      XVaCreateNestedList(0, XNPreeditState, open ? XIMPreeditEnable : XIMPreeditDisable, nullptr);
  XSetICValues(m_ic, XNPreeditAttributes, preedit, nullptr);
  XFree(preedit);
}

bool X11InputContext::IsOpen() const {
  // The user may switch the input method with its own key: its answer counts when it gives one.
  XIMPreeditState state = XIMPreeditUnKnown;
  XVaNestedList preedit = XVaCreateNestedList(0, XNPreeditState, &state, nullptr);
  const bool answered = XGetICValues(m_ic, XNPreeditAttributes, preedit, nullptr) == nullptr;
  XFree(preedit);
  if (answered && state != XIMPreeditUnKnown) return state == XIMPreeditEnable;
  return m_open;
}

std::string X11InputContext::Complete() {
  if (m_preedit.empty()) return {};
  char* text = Xutf8ResetIC(m_ic);
  std::string completed = text ? text : "";
  if (text) XFree(text);
  return completed;
}

int32_t X11InputContext::GetPixelsPerInchY() const {
  int32_t x = 96, y = 96;
  GetScreenResolution(x, y);
  return y;
}

void X11InputContext::SetCompositionPoint(int32_t x, int32_t y) {
  XPoint spot{static_cast<short>(x), static_cast<short>(y)};
  XVaNestedList preedit = XVaCreateNestedList(0, XNSpotLocation, &spot, nullptr);
  XSetICValues(m_ic, XNPreeditAttributes, preedit, nullptr);
  XFree(preedit);
}

bool X11InputContext::GetResultString(QVString& result) const {
  result = m_result;
  return true;
}

bool X11InputContext::GetComposition(SImeComposition& composition) const {
  // Characters outside the basic plane take two units; clause boundaries and the caret
  // move with them.
  composition = SImeComposition{};
  std::vector<int32_t> unitOf(m_preedit.size() + 1, 0);
  for (size_t i = 0; i < m_preedit.size(); ++i) {
    const char32_t c = m_preedit[i];
    if (c >= 0x10000) {
      const char16_t pair[2] = {static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)),
                                static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF))};
      composition.text.Append(pair, 2);
      composition.attributes.insert(composition.attributes.end(), 2, m_preeditAttributes[i]);
    } else {
      const char16_t unit = static_cast<char16_t>(c);
      composition.text.Append(&unit, 1);
      composition.attributes.push_back(m_preeditAttributes[i]);
    }
    unitOf[i + 1] = composition.text.GetLength();
  }
  composition.clauses.push_back(0);
  for (size_t i = 1; i <= m_preedit.size(); ++i)
    if (i == m_preedit.size() || m_preeditAttributes[i] != m_preeditAttributes[i - 1])
      composition.clauses.push_back(unitOf[i]);
  composition.cursor =
      unitOf[static_cast<size_t>(std::clamp<int32_t>(m_caret, 0, static_cast<int32_t>(m_preedit.size())))];
  return true;
}

void X11InputContext::SendComposition() {
  if (SNativeWindow* record = NativeWindowFromHandle(m_window))
    OnImeComposition(
        record, this,
        kImeCompositionString | kImeCompositionAttributes | kImeCompositionClauses | kImeCursorPosition);
}

int X11InputContext::PreeditStart(XIC, XPointer self, XPointer) {
  auto* context = reinterpret_cast<X11InputContext*>(self);
  context->m_preedit.clear();
  context->m_preeditAttributes.clear();
  context->m_caret = 0;
  if (SNativeWindow* record = NativeWindowFromHandle(context->m_window))
    OnImeStartComposition(record, context);
  return -1;  // no limit on the composition's length
}

void X11InputContext::PreeditDone(XIC, XPointer self, XPointer) {
  auto* context = reinterpret_cast<X11InputContext*>(self);
  context->m_preedit.clear();
  context->m_preeditAttributes.clear();
  if (SNativeWindow* record = NativeWindowFromHandle(context->m_window)) OnImeEndComposition(record, context);
}

void X11InputContext::PreeditDraw(XIC, XPointer self, XPointer call) {
  auto* context = reinterpret_cast<X11InputContext*>(self);
  const auto* draw = reinterpret_cast<const XIMPreeditDrawCallbackStruct*>(call);
  const size_t size = context->m_preedit.size();
  const size_t first = std::min(static_cast<size_t>(std::max(0, draw->chg_first)), size);
  const size_t count = std::min(static_cast<size_t>(std::max(0, draw->chg_length)), size - first);
  std::u32string inserted = draw->text ? Characters(*draw->text) : std::u32string();
  std::vector<uint8_t> attributes;
  for (size_t i = 0; i < inserted.size(); ++i)
    attributes.push_back(draw->text && draw->text->feedback && i < draw->text->length
                             ? AttributeOf(draw->text->feedback[i])
                             : kImeAttrInput);
  context->m_preedit.replace(first, count, inserted);
  context->m_preeditAttributes.erase(context->m_preeditAttributes.begin() + static_cast<long>(first),
                                     context->m_preeditAttributes.begin() + static_cast<long>(first + count));
  context->m_preeditAttributes.insert(context->m_preeditAttributes.begin() + static_cast<long>(first),
                                      attributes.begin(), attributes.end());
  context->m_caret = draw->caret;
  context->SendComposition();
}

void X11InputContext::PreeditCaret(XIC, XPointer self, XPointer call) {
  auto* context = reinterpret_cast<X11InputContext*>(self);
  auto* caret = reinterpret_cast<XIMPreeditCaretCallbackStruct*>(call);
  if (caret->direction == XIMAbsolutePosition) context->m_caret = caret->position;
  caret->position = context->m_caret;
  context->SendComposition();
}

}  // namespace Quivane::Legacy
