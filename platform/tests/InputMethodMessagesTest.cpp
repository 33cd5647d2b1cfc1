#include <gtest/gtest.h>

#include <vector>

#include "platform/api/NativeWindow.h"
#include "platform/api/NativeWindowOperations.h"
#include "platform/headless/QVCompositionInjector.h"
#include "platform/headless/QVHeadlessBackEnd.h"
#include "platform/posix/InputMethodMessages.h"

using namespace Quivane;
using namespace Quivane::Legacy;

namespace {

// A text view as the input method sees it, and every request it was asked.
struct STextView {
  int32_t accepts = 1;
  int32_t holdsComposition = 0;
  int32_t compositionStart = 0, compositionLength = 0;
  int32_t selectionStart = 0, selectionLength = 0;
  QVString rangeText;
  SRect caret{10, 20, 12, 36};
  QVFont font;
  int32_t answersFont = 1;
  struct SAsked {
    int32_t kind;
    int32_t start;
    int32_t length;
    QVString text;
    QVString second;
  };
  std::vector<SAsked> asked;
  std::vector<int32_t> Kinds() const {
    std::vector<int32_t> kinds;
    for (const auto& a : asked) kinds.push_back(a.kind);
    return kinds;
  }
};

STextView* View(SNativeWindow* w) { return static_cast<STextView*>(w->ownerObject); }

void SetRange(SNativeImeParam* p, int32_t start, int32_t length) {
  p->wide = static_cast<uint32_t>(start) | static_cast<uint64_t>(static_cast<uint32_t>(length)) << 32;
}

SNativeWindowCallbacks Callbacks() {
  SNativeWindowCallbacks c;
  c.OnInputMethod = [](SNativeWindow* w, SNativeImeParam* p) {
    STextView& v = *View(w);
    v.asked.push_back({p->kind, static_cast<int32_t>(p->wide & 0xFFFFFFFF),
                       static_cast<int32_t>(p->wide >> 32), p->text, p->secondText});
    switch (p->kind) {
      case 5:
        p->value = v.accepts;
        break;
      case 6:
        p->value = v.holdsComposition;
        break;
      case 7:
        SetRange(p, v.compositionStart, v.compositionLength);
        break;
      case 8:
        p->font = v.font;
        p->value = v.answersFont;
        break;
      case 9:
        p->rect = v.caret;
        p->value = 1;
        break;
      case 11:
        p->text = v.rangeText;
        break;
      case 12:
        SetRange(p, v.selectionStart, v.selectionLength);
        break;
      default:
        break;
    }
  };
  return c;
}

uint32_t Field(const std::vector<uint8_t>& buffer, size_t at) {
  return buffer[at] | buffer[at + 1] << 8 | buffer[at + 2] << 16 |
         static_cast<uint32_t>(buffer[at + 3]) << 24;
}

class InputMethodMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QVWindowBackEnd::Install(std::make_unique<QVHeadlessBackEnd>());
    InitializeNativeWindowing();
    m_window = NativeWindowCreate(Callbacks(), 1, 0, 1, 0, nullptr, &m_view);
    NativeWindowSetFrame(m_window, SRect{100, 200, 500, 600});
  }
  void TearDown() override {
    NativeWindowDelete(m_window);
    ShutdownNativeWindowing();
    QVWindowBackEnd::Install(nullptr);
  }
  STextView m_view;
  SNativeWindow* m_window = nullptr;
  QVCompositionInjector m_injector;
};

}  // namespace

TEST_F(InputMethodMessagesTest, AResultAndANewCompositionInOneMessageCommitThenShow) {
  m_view.selectionStart = 3;
  SImeComposition composition{QVString(u"かな"), {0, 0}, {0, 2}, 1};
  EXPECT_EQ(m_injector.SendComposition(m_window, QVString(u"漢"), &composition), 1);
  EXPECT_EQ(m_view.Kinds(), (std::vector<int32_t>{5, 6, 12, 1, 2}));
  const auto& commit = m_view.asked[3];
  EXPECT_EQ(commit.text, QVString(u"漢"));
  EXPECT_EQ(commit.start, 3);  // the selection answered just before is the range replaced
  const auto& show = m_view.asked[4];
  EXPECT_EQ(show.text, QVString(u"かな"));
  EXPECT_EQ(show.second, QVString(std::u16string_view(u"\x0002\x0003", 2)));
  EXPECT_EQ(show.start, 1);
  EXPECT_EQ(show.length, 0);
}

TEST_F(InputMethodMessagesTest, ClauseRecordsAndTheReportedRange) {
  struct SCase {
    const char* name;
    SImeComposition composition;
    uint32_t flags;
    std::u16string records;
    int32_t start, length;
  } cases[] = {
      {"unconverted target clause",
       {QVString(u"abcd"), {2, 2, 3, 3}, {0, 2, 4}, 0},
       0,
       u"\x0002\x0001\x0002\x0003",
       2,
       2},
      {"converted target clause sets no range",
       {QVString(u"abcd"), {2, 2, 1, 1}, {0, 2, 4}, 0},
       0,
       u"\x0002\x0001\x0002\x0002",
       4,
       0},
      {"input with the cursor inside",
       {QVString(u"abc"), {0, 0, 0}, {0, 3}, 1},
       kImeCursorPosition,
       u"\x0003\x0003",
       1,
       0},
      {"clauses end at an end offset of 0",
       {QVString(u"abc"), {4, 4, 4}, {0, 1, 0, 3}, 0},
       0,
       u"\x0001\x0003",
       3,
       0},
  };
  for (const SCase& c : cases) {
    m_view.asked.clear();
    m_injector.SendComposition(m_window, QVString(), &c.composition, c.flags);
    ASSERT_EQ(m_view.Kinds(), (std::vector<int32_t>{5, 2})) << c.name;
    EXPECT_EQ(m_view.asked[1].second, QVString(std::u16string_view(c.records))) << c.name;
    EXPECT_EQ(m_view.asked[1].start, c.start) << c.name;
    EXPECT_EQ(m_view.asked[1].length, c.length) << c.name;
  }
}

TEST_F(InputMethodMessagesTest, AWindowThatTakesNoTextHearsNoCompositionAndEndsIt) {
  m_view.accepts = 0;
  m_view.holdsComposition = 1;
  SImeComposition composition{QVString(u"a"), {0}, {0, 1}, 0};
  EXPECT_EQ(m_injector.SendComposition(m_window, QVString(), &composition), 0);
  EXPECT_EQ(m_view.Kinds(), (std::vector<int32_t>{5, 5, 6, 4}));
  // The held composition is discarded and the input method's window reset.
  EXPECT_EQ(m_injector.GetDefaultCount(), 1);
  // Without a composition in the message a held one is discarded.
  m_view = STextView{};
  m_view.holdsComposition = 1;
  EXPECT_EQ(m_injector.SendComposition(m_window, QVString(), nullptr), 1);
  EXPECT_EQ(m_view.Kinds(), (std::vector<int32_t>{5, 6, 4}));
}

TEST_F(InputMethodMessagesTest, AVerticalFontPrefixesTheFaceAndPlacesTheWindowAtTheRightEdge) {
  m_view.font.SetFamily(QVString(u"IPAGothic"));
  m_view.font.SetSize(10.5);
  m_view.font.SetStyle(0x10 | 0x01 | 0x04);
  m_injector.SetTextCharset(134);
  m_view.holdsComposition = 1;
  EXPECT_EQ(OnImeStartComposition(m_window, &m_injector), 1);
  EXPECT_EQ(m_view.Kinds(), (std::vector<int32_t>{5, 6, 3, 12, 8, 9}));
  ASSERT_EQ(m_injector.GetFonts().size(), 1u);
  const SImeFontRecord& font = m_injector.GetFonts()[0];
  EXPECT_EQ(font.faceName, QVString(u"@IPAGothic"));
  EXPECT_EQ(font.escapement, 2700);
  EXPECT_EQ(font.height, -14);  // 96 * 10.5 / 72 = 14
  EXPECT_EQ(font.weight, 700);
  EXPECT_EQ(font.underline, 1);
  EXPECT_EQ(font.italic, 0);
  EXPECT_EQ(font.charSet, 0);  // GB2312 is passed as ANSI
  EXPECT_EQ(m_injector.GetCompositionPoints(), (std::vector<QVCompositionInjector::SPoint>{{12, 20}}));

  // Ending resets the window and a 12-point font.
  m_view.asked.clear();
  EXPECT_EQ(OnImeEndComposition(m_window, &m_injector), 1);
  EXPECT_EQ(m_view.Kinds(), (std::vector<int32_t>{5, 6, 3}));
  EXPECT_EQ(m_injector.GetDefaultCount(), 1);
  EXPECT_EQ(m_injector.GetFonts().back().height, -16);
  EXPECT_EQ(m_injector.GetFonts().back().faceName.GetLength(), 0);
}

TEST_F(InputMethodMessagesTest, NoticesContextAndCharactersFollowAcceptance) {
  EXPECT_EQ(OnImeNotify(m_window, &m_injector, 3), 0);
  EXPECT_EQ(m_view.Kinds(), (std::vector<int32_t>{5}));
  EXPECT_EQ(OnImeNotify(m_window, &m_injector, kImeOpenCandidate), 0);
  EXPECT_EQ(m_injector.GetCandidatePoints(), (std::vector<QVCompositionInjector::SPoint>{{10, 20}}));
  uint64_t show = 0xC000000Fu;
  EXPECT_EQ(OnImeSetContext(m_window, show), 0);
  EXPECT_EQ(show, 0xFu);
  EXPECT_EQ(OnImeChar(m_window), 1);
  m_view.accepts = 0;
  show = 0xC000000Fu;
  OnImeSetContext(m_window, show);
  EXPECT_EQ(show, 0xC000000Fu);
  EXPECT_EQ(OnImeChar(m_window), 0);
}

TEST_F(InputMethodMessagesTest, ReconversionHandsTheSelectionAfterA32ByteHeader) {
  m_view.selectionStart = 2;
  m_view.selectionLength = 5;
  m_view.rangeText = QVString(u"cdefg");
  EXPECT_EQ(OnImeRequest(m_window, kImeReconvertString, nullptr), 44);
  std::vector<uint8_t> buffer(44, 0xEE);
  m_view.asked.clear();
  EXPECT_EQ(OnImeRequest(m_window, kImeReconvertString, &buffer), 44);
  EXPECT_EQ(m_view.Kinds(), (std::vector<int32_t>{5, 12, 11}));
  EXPECT_EQ(m_view.asked[2].start, 2);
  EXPECT_EQ(m_view.asked[2].length, 5);
  const uint32_t header[8] = {44, 0, 5, 32, 5, 0, 5, 0};
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(Field(buffer, i * 4), header[i]) << i;
  const std::vector<uint8_t> text(buffer.begin() + 32, buffer.end());
  EXPECT_EQ(text, (std::vector<uint8_t>{'c', 0, 'd', 0, 'e', 0, 'f', 0, 'g', 0, 0, 0}));

  EXPECT_EQ(OnImeRequest(m_window, kImeConfirmReconvertString, &buffer), 1);
  std::vector<uint8_t> small(43, 0xEE);
  EXPECT_EQ(OnImeRequest(m_window, kImeReconvertString, &small), 0);
  EXPECT_EQ(small, std::vector<uint8_t>(43, 0xEE));
  m_view.rangeText = QVString(u"cd");
  EXPECT_EQ(OnImeRequest(m_window, kImeReconvertString, &buffer), 0);
  m_view.selectionLength = 0;
  EXPECT_EQ(OnImeRequest(m_window, kImeReconvertString, nullptr), 0);
  EXPECT_EQ(OnImeRequest(m_window, 99, &buffer), 0);
}

TEST_F(InputMethodMessagesTest, CharacterPositionNeedsA36ByteRecord) {
  std::vector<uint8_t> shortRecord(36, 0);
  shortRecord[0] = 35;
  const std::vector<uint8_t> before = shortRecord;
  EXPECT_EQ(OnImeRequest(m_window, kImeQueryCharPosition, &shortRecord), 0);
  EXPECT_EQ(shortRecord, before);

  // An empty selection after the composition's start moves to that start.
  m_view.compositionStart = 4;
  m_view.selectionStart = 6;
  m_view.font.SetStyle(0x10);
  std::vector<uint8_t> record(36, 0);
  record[0] = 36;
  m_view.asked.clear();
  EXPECT_EQ(OnImeRequest(m_window, kImeQueryCharPosition, &record), 1);
  EXPECT_EQ(m_view.Kinds(), (std::vector<int32_t>{5, 6, 7, 12, 9, 8}));
  EXPECT_EQ(m_view.asked[4].start, 4);
  int32_t x = 0, y = 0;
  NativeWindowClientToScreen(m_window, x, y, 12, 20);
  SRect frame;
  NativeWindowGetFrame(m_window, frame);
  EXPECT_EQ(Field(record, 4), 0u);
  EXPECT_EQ(Field(record, 8), static_cast<uint32_t>(x));
  EXPECT_EQ(Field(record, 12), static_cast<uint32_t>(y));
  EXPECT_EQ(Field(record, 16), 2u);  // vertical: the caret's width
  EXPECT_EQ(Field(record, 20), static_cast<uint32_t>(frame.left));
  EXPECT_EQ(Field(record, 32), static_cast<uint32_t>(frame.bottom));
}
