#include <gtest/gtest.h>

#include "foundation/QVIdentifierRegistry.h"
#include "foundation/tests/ExceptionCode.h"
#include "raster/draw/QVFontManager.h"
#include "raster/draw/tests/RecordingFontSeam.h"

namespace Quivane {
namespace {

class QVFontManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { QVIdentifierRegistry::Create(); }
  void TearDown() override { QVFontManager::Destroy(); }

  static uint32_t Id(const QVNamedIdentifier& key) { return static_cast<uint32_t>(key.GetID()); }

  RecordingFontSeam seam;
};

using Quivane::Testing::CodeOf;

TEST_F(QVFontManagerTest, InstanceIsMissingBeforeCreate) {
  EXPECT_EQ(1, CodeOf([] { QVFontManager::GetInstance(); }));
  EXPECT_EQ(1, CodeOf([] { QVFont::GetSystemFont(1); }));
}

TEST_F(QVFontManagerTest, CreateFillsTheTenKeysFromTheSystemFontKinds) {
  QVFontManager::Create();
  EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4, 5, 7, 8, 9, 10, 11}), seam.kindsAsked);
  struct Case {
    const QVNamedIdentifier* key;
    int32_t kind;
  };
  const Case cases[] = {{&FontKeySystem, 1},     {&FontKeyVariableWidth, 2},
                        {&FontKeyFixedWidth, 3}, {&FontKeyFixedWidthAlternate, 4},
                        {&FontKeyDefaultGui, 5}, {&FontKeyCaption, 7},
                        {&FontKeyMenu, 9},       {&FontKeyStatus, 10}};
  const QVFontManager& manager = QVFontManager::GetInstance();
  for (const Case& c : cases) {
    const auto font = manager.GetFont(Id(*c.key));
    double size = 0.0;
    uint32_t style = 0;
    const QVString family = seam.GetSystemFontDescription(c.kind, size, style);
    EXPECT_EQ(family, font->GetFamily()) << c.kind;
    EXPECT_EQ(size, font->GetSizeValue()) << c.kind;
    EXPECT_EQ(style, font->GetStyle()) << c.kind;
  }
  EXPECT_EQ(QVString("Message Sans"), manager.GetFont(Id(FontKeyMessage))->GetFamily());
  EXPECT_EQ(9.0, manager.GetFont(Id(FontKeyMessage))->GetSizeValue());
  EXPECT_EQ(QVString("Message Sans"), manager.GetFont(Id(FontKeySmallMessage))->GetFamily());
  EXPECT_EQ(6.75, manager.GetFont(Id(FontKeySmallMessage))->GetSizeValue());
  // Registered fonts make their native fonts only when first used.
  EXPECT_TRUE(seam.creations.empty());
}

TEST_F(QVFontManagerTest, CreateRunsOnce) {
  QVFontManager::Create();
  const auto font = QVFont::GetSystemFont(Id(FontKeyCaption));
  QVFontManager::Create();
  EXPECT_EQ(10u, seam.kindsAsked.size());
  EXPECT_EQ(font, QVFont::GetSystemFont(Id(FontKeyCaption)));
}

TEST_F(QVFontManagerTest, UnknownIdIsCodeTwo) {
  QVFontManager::Create();
  const uint32_t unknown = Id(FontKeyMessage) + 1000;
  EXPECT_EQ(0, QVFontManager::GetInstance().HasFont(unknown));
  EXPECT_EQ(1, QVFontManager::GetInstance().HasFont(Id(FontKeyMessage)));
  try {
    QVFont::GetSystemFont(unknown);
    FAIL() << "no exception";
  } catch (const QVException& e) {
    EXPECT_EQ(2, e.GetCode());
  }
}

TEST_F(QVFontManagerTest, SetFontRegistersACopyWithItsNativeFontAndKeepsHandedOutFonts) {
  QVFontManager::Create();
  const uint32_t id = Id(FontKeyStatus);
  const auto before = QVFont::GetSystemFont(id);
  QVFont replacement(QVString("Wide"), 14.0, 0x1);
  QVFontManager::SetInstanceFont(id, replacement);
  EXPECT_EQ(1u, seam.creations.size());  // made at once, for the copy
  replacement.SetSize(30.0);
  const auto after = QVFont::GetSystemFont(id);
  EXPECT_EQ(QVString("Wide"), after->GetFamily());
  EXPECT_EQ(14.0, after->GetSizeValue());
  EXPECT_NE(nullptr, after->GetNativeFont());
  EXPECT_EQ(1u, seam.creations.size());
  EXPECT_EQ(QVString("Kind 10"), before->GetFamily());

  const uint32_t fresh = id + 1000;
  QVFontManager::GetInstance().SetFont(fresh, replacement);
  EXPECT_EQ(30.0, QVFont::GetSystemFont(fresh)->GetSizeValue());
}

TEST_F(QVFontManagerTest, UnreadableSystemFontLeavesNoInstance) {
  seam.failingKind = 9;
  EXPECT_EQ(1, CodeOf([] { QVFontManager::Create(); }));
  EXPECT_EQ(1, CodeOf([] { QVFontManager::GetInstance(); }));
  seam.failingKind = 0;
  QVFontManager::Create();
  EXPECT_EQ(1, QVFontManager::GetInstance().HasFont(Id(FontKeyMenu)));
}

TEST_F(QVFontManagerTest, WithoutANativeFontServiceNoSystemFontCanBeRead) {
  QVNativeFontSeam::Install(nullptr);
  EXPECT_EQ(1, CodeOf([] { QVFontManager::Create(); }));
  EXPECT_EQ(1, CodeOf([] { QVFontManager::GetInstance(); }));
  QVNativeFontSeam::Install(&seam);
}

}  // namespace
}  // namespace Quivane
