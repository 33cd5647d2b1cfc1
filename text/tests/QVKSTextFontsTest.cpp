#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <set>
#include <string>

#include "appcore/resources/QVResourceManager.h"
#include "foundation/QVData.h"
#include "foundation/QVFilePath.h"
#include "foundation/QVIdentifierRegistry.h"
#include "foundation/QVTextEncoding.h"
#include "foundation/swap/QVSwapCompressedMemoryAllocator.h"
#include "platform/fonts/QVFreeTypeFontSeam.h"
#include "raster/QVVOffscreen.h"
#include "text/InstalledFontFamilies.h"
#include "text/QVFontListManager.h"
#include "text/QVKSText.h"

using namespace Quivane;

namespace {

std::shared_ptr<QVResource> FrameworkResources() {
  static QVResourceManager manager = [] {
    QVString folder;
    FromSystemPath(folder, QV_PROGRAM_RESOURCE_FOLDER);
    return QVResourceManager(folder, [] { return 0; });
  }();
  return manager.GetResource(QVString(kFrameworkResourceKey));
}

std::string Utf8(const QVString& text) {
  QVData bytes;
  QVTextEncoding::ToUTF8(bytes, text);
  return std::string(reinterpret_cast<const char*>(bytes.GetBuffer()), static_cast<size_t>(bytes.GetSize()));
}

// The first family name of every face fontconfig lists for the pattern.
std::set<std::string> FamiliesMatching(const std::string& pattern) {
  std::set<std::string> families;
  FILE* pipe = popen(("fc-list '" + pattern + "' --format '%{family[0]}\\n'").c_str(), "r");
  if (pipe == nullptr) return families;
  char line[512];
  while (fgets(line, sizeof line, pipe)) {
    std::string name(line);
    while (!name.empty() && name.back() == '\n') name.pop_back();
    if (!name.empty()) families.insert(name);
  }
  pclose(pipe);
  return families;
}

QVKSTextWord Word(const char16_t* family, const char16_t* text, double size = 12.0) {
  QVKSTextWord word;
  word.fontName = QVString(family);
  word.text = QVString(text);
  word.fontSize = size;
  return word;
}

class QVKSTextFontsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(1, InitializeSwapMemory());
    QVIdentifierRegistry::Create();
    QVNativeFontSeam::Install(&m_seam);
    CreateFontListManager(FrameworkResources);
  }
  void TearDown() override {
    DestroyFontListManager();
    QVNativeFontSeam::Install(nullptr);
    TerminateSwapMemory();
  }

  QVFreeTypeFontSeam m_seam;
  QVKSText m_text;
  int32_t m_vertical = 0;
  QVString m_used;
};

}  // namespace

TEST_F(QVKSTextFontsTest, AMissingCharacterTakesTheFirstInstalledFamilyThatHasIt) {
  const std::set<std::string> withKanji = FamiliesMatching(":charset=6f22");
  std::string expected;
  for (const QVString& family : GetInstalledFontFamilies()) {
    if (!QVString::IsEqual(family, QVString(u"DejaVu Sans"), QVString::kIgnoreCase) &&
        withKanji.count(Utf8(family))) {
      expected = Utf8(family);
      break;
    }
  }
  ASSERT_FALSE(expected.empty()) << "no installed family has U+6F22";
  ASSERT_EQ(FamiliesMatching(":family=DejaVu Sans:charset=6f22").size(), 0u);
  const QVKSTextWord word = Word(u"DejaVu Sans", u"\u6F22");
  std::shared_ptr<QVFont> font = m_text.CreateWordFont(word, false, 4, true, m_vertical, m_used);
  EXPECT_EQ(Utf8(m_used), expected);
  EXPECT_EQ(Utf8(font->GetFamily()), expected);
  EXPECT_DOUBLE_EQ(font->GetSizeValue(), 48.0);
  // The second such word finds the family in the cache without asking the system again.
  const int32_t enumerations = CountInstalledFontFamilyEnumerations();
  EXPECT_LE(enumerations, 1);
  font = m_text.CreateWordFont(word, false, 4, true, m_vertical, m_used);
  EXPECT_EQ(Utf8(m_used), expected);
  EXPECT_EQ(CountInstalledFontFamilyEnumerations(), enumerations);
  EXPECT_EQ(m_text.FontInfoHasGlyphs(u"\u6F22", 1, QVString(u"dejavu SANS")), 0);
  EXPECT_EQ(m_text.FontInfoHasGlyphs(u"a", 1, QVString(u"dejavu SANS")), 1);
  EXPECT_EQ(m_text.FontInfoHasGlyphs(u"a", 1, QVString(u"Nothing Cached")), -1);
}

TEST_F(QVKSTextFontsTest, AWordIsDrawnWithTheFallbackFamilyAndRemembersIt) {
  const std::set<std::string> withKanji = FamiliesMatching(":charset=6f22");
  std::string expected;
  for (const QVString& family : GetInstalledFontFamilies()) {
    if (!QVString::IsEqual(family, QVString(u"DejaVu Sans"), QVString::kIgnoreCase) &&
        withKanji.count(Utf8(family))) {
      expected = Utf8(family);
      break;
    }
  }
  ASSERT_FALSE(expected.empty());
  const QVKSTextWord words[] = {Word(u"DejaVu Sans", u"\u6F22"), Word(u"DejaVu Sans", u"a")};
  m_text.InsertWords(words, 2, QVKSText::kAtEnd);
  SRect textRect;
  SRect result;
  ASSERT_EQ(1, m_text.Layout(textRect, result));
  QVVOffscreen::Pointer target = QVVOffscreen::CreateShared();
  target->Create(static_cast<uint32_t>(textRect.right), static_cast<uint32_t>(textRect.bottom), 1, 0x21);
  ASSERT_EQ(1, m_text.Draw(*target, 0, 0, true));
  EXPECT_EQ(Utf8(m_text.GetWord(0).substituteFontName), expected);
  EXPECT_EQ(m_text.GetWord(1).substituteFontName.GetLength(), 0) << "a word in its own family";
  const QVBitmap& glyph = *m_text.GetWord(0).bitmap;
  int32_t ink = 0;
  for (int32_t y = 0; y < glyph.GetHeight(); ++y) {
    for (int32_t x = 0; x < glyph.GetWidth(); ++x) ink += *glyph.GetPixelAddress(x, y) != 0 ? 1 : 0;
  }
  EXPECT_GT(ink, 10) << "the glyph is rendered";
}

TEST_F(QVKSTextFontsTest, CoveredCharactersAndSurrogatePairsKeepTheirFamily) {
  for (const char16_t* text : {u"a", u"\U0001F600"}) {
    std::shared_ptr<QVFont> font =
        m_text.CreateWordFont(Word(u"DejaVu Sans", text), false, 1, true, m_vertical, m_used);
    EXPECT_EQ(m_used, QVString(u"DejaVu Sans"));
    EXPECT_EQ(font->GetFamily(), QVString(u"DejaVu Sans"));
  }
}

TEST_F(QVKSTextFontsTest, VerticalWordsAreUprightAndHorizontalOnesKeepItalic) {
  QVKSTextWord word = Word(u"IPAGothic", u"\u3042");
  word.styleFlags = QVKSTextWord::kBold | QVKSTextWord::kItalic;
  EXPECT_EQ(m_text.CreateWordFont(word, true, 1, false, m_vertical, m_used)->GetStyle(), 0x11u);
  EXPECT_EQ(m_vertical, 1);
  EXPECT_EQ(m_text.CreateWordFont(word, false, 1, false, m_vertical, m_used)->GetStyle(), 0x3u);
  EXPECT_EQ(m_vertical, 0);
}

TEST_F(QVKSTextFontsTest, ARubyLackingACharacterTakesTheDefaultFamilyDirectly) {
  ASSERT_EQ(FamiliesMatching(":family=IPAGothic:charset=10d0").size(), 0u);
  QVKSTextRubi rubi;
  rubi.fontName = QVString(u"IPAGothic");
  rubi.size = 6.0;
  const int32_t enumerations = CountInstalledFontFamilyEnumerations();
  std::shared_ptr<QVFont> font = m_text.CreateRubiFont(rubi, u"\u10D0", 1, false, 4, true, m_vertical);
  EXPECT_EQ(font->GetFamily(), QVString(u"DejaVu Sans"));
  EXPECT_EQ(font->GetStyle(), 0x1u) << "rubies are bold";
  EXPECT_EQ(CountInstalledFontFamilyEnumerations(), enumerations);
  font = m_text.CreateRubiFont(rubi, u"\u304B", 1, true, 4, true, m_vertical);
  EXPECT_EQ(font->GetFamily(), QVString(u"IPAGothic"));
  EXPECT_EQ(font->GetStyle(), 0x11u);
}

TEST_F(QVKSTextFontsTest, SizesNoFontCanHaveSkipTheSearch) {
  for (double size : {0.0, -3.0, 20000.0, std::numeric_limits<double>::infinity()}) {
    std::shared_ptr<QVFont> font =
        m_text.CreateWordFont(Word(u"DejaVu Sans", u"\u6F22", size), false, 1, true, m_vertical, m_used);
    EXPECT_EQ(m_used, QVString(u"DejaVu Sans")) << size;
    EXPECT_EQ(m_text.FontInfoHasGlyphs(u"a", 1, QVString(u"DejaVu Sans")), -1) << "nothing cached";
  }
}
