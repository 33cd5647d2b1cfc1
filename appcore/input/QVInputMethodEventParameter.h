#pragma once

#include <cstdint>

#include "appcore/SRect.h"
#include "foundation/QVNamedIdentifier.h"
#include "foundation/QVString.h"
#include "raster/draw/QVFont.h"

namespace Quivane {

class QVEvent;

// The twelve requests and notifications of the system input method; request kind n of the
// platform layer is the n-th of them.
extern const QVNamedIdentifier InputMethodEvent1;
extern const QVNamedIdentifier InputMethodEvent2;
extern const QVNamedIdentifier InputMethodEvent3;
extern const QVNamedIdentifier InputMethodEvent4;
extern const QVNamedIdentifier InputMethodEvent5;
extern const QVNamedIdentifier InputMethodEvent6;
extern const QVNamedIdentifier InputMethodEvent7;
extern const QVNamedIdentifier InputMethodEvent8;
extern const QVNamedIdentifier InputMethodEvent9;
extern const QVNamedIdentifier InputMethodEvent10;
extern const QVNamedIdentifier InputMethodEvent11;
extern const QVNamedIdentifier InputMethodEvent12;
extern const QVNamedIdentifier InputMethodEventKey;

// One input-method request with the fields it carries in and the answer a handler gives.
// Stored only in events of the twelve input-method ids.
class QVInputMethodEventParameter {
 public:
  struct SInputMethodEventParameter {
    int32_t answer = 0;  // non-zero claims or accepts the request
    QVString text;
    QVString secondText;
    int32_t rangeFirst = 0;
    int32_t rangeSecond = 0;
    QVFont font;
    SRect rectangle;             // window coordinates
    void* nativeData = nullptr;  // the platform layer's request data; not owned
  };

  QVInputMethodEventParameter() = default;
  explicit QVInputMethodEventParameter(int32_t eventId);
  explicit QVInputMethodEventParameter(const QVEvent& event);
  QVInputMethodEventParameter(const QVInputMethodEventParameter&) = default;
  QVInputMethodEventParameter& operator=(const QVInputMethodEventParameter&) = default;
  virtual ~QVInputMethodEventParameter();

  static bool IsInputMethodEvent(int32_t eventId);
  // The event of request kind n (1 to 12); 0 for any other kind.
  static int32_t EventIdOfRequestKind(int32_t kind);
  // The request kind of an input-method event id (1 to 12); 0 for any other id.
  static int32_t RequestKindOfEventId(int32_t eventId);

  void ReadFromEvent(const QVEvent& event);
  void WriteToEvent(QVEvent& event) const;

  int32_t GetEventID() const { return m_eventId; }
  bool SetEventID(int32_t eventId);

  int32_t GetAnswer() const { return m_record.answer; }
  void SetAnswer(int32_t answer) { m_record.answer = answer; }
  const QVString& GetText() const { return m_record.text; }
  void SetText(const QVString& text) { m_record.text = text; }
  const QVString& GetSecondText() const { return m_record.secondText; }
  void SetSecondText(const QVString& text) { m_record.secondText = text; }
  void GetRange(int32_t& first, int32_t& second) const;
  void SetRange(int32_t first, int32_t second);
  const QVFont& GetFont() const { return m_record.font; }
  void SetFont(const QVFont& font) { m_record.font = font; }
  const SRect& GetRectangle() const { return m_record.rectangle; }
  void SetRectangle(const SRect& rectangle) { m_record.rectangle = rectangle; }
  void* GetNativeData() const { return m_record.nativeData; }
  void SetNativeData(void* data) { m_record.nativeData = data; }

 private:
  int32_t m_eventId = 0;
  SInputMethodEventParameter m_record;
};

}  // namespace Quivane
