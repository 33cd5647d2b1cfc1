#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "appcore/factories/QVViewFactory.h"
#include "appcore/resources/QVResource.h"
#include "appcore/resources/QVResourceManager.h"
#include "appcore/resources/imaging/tests/ResourceImageFixture.h"
#include "foundation/QVIdentifierRegistry.h"
#include "gui/controls/QVCheckBox.h"
#include "gui/controls/QVPushButton.h"
#include "gui/controls/QVStaticText.h"

namespace Quivane {

namespace {

// Labels, buttons and check boxes read from layout records of a resource file.
class ControlLayoutTest : public ResourceImageTest {
 protected:
  void SetUp() override {
    ResourceImageTest::SetUp();
    QVIdentifierRegistry::Create();
    QVViewFactory::Create();
    QVViewFactory& factory = QVViewFactory::GetInstance();
    factory.Register(QVString("QVStaticText"), [] { return QVStaticText::Create(); });
    factory.Register(QVString("QVPushButton"), [] { return QVPushButton::Create(); });
    factory.Register(QVString("QVCheckBox"), [] { return QVCheckBox::Create(); });
    WritePng("sheet.png", 48, 16, 10);
  }
  void TearDown() override {
    QVViewFactory::Destroy();
    ResourceImageTest::TearDown();
  }

  // One view of the class with its own items after item 1.
  QVView::Pointer Load(const std::string& type, const std::string& items) {
    const std::string source = R"(
      commands { command "layout-test" "apply" }
      group 1 {
        image 1 "sheet.png"
        piece 2 "QVPiece" { 1 id 0x10001  2 rect 16 0 32 16 }
        string 4 "Size"
        string 5 "Apply"
        view 3 "QVViewLayout" { 1 text ")" +
                               type + R"("  2 record ")" + type + R"(" {
          1 record "QVView" { 1 record "QVViewProperties" { 2 rect 0 0 80 20  3 id 0x60 } } )" +
                               items + R"( } }
      })";
    return std::dynamic_pointer_cast<QVView>(QVResource::CreateView(0x10003, Resource(source)));
  }
  static uint32_t ApplyCommand() {
    return static_cast<uint32_t>(QVNamedIdentifier::GetIDOf(QVString("layout-test"), QVString("apply")));
  }
};

TEST_F(ControlLayoutTest, LabelTakesItsTextAlignmentsAndColon) {
  const QVView::Pointer label = Load("QVStaticText", "2 int 0x10004  3 int 3  4 int 0  5 int 1");
  ASSERT_TRUE(label);
  EXPECT_EQ((SRect{0, 0, 80, 20}), label->GetFrame());
  QVString text;
  EXPECT_TRUE(QVStaticText::GetText(label, text));
  EXPECT_EQ(QVString("Size"), text);
  EXPECT_EQ(QVString("Size:"), QVStaticText::GetDisplayText(label));
  const QVView::Pointer plain = Load("QVStaticText", "");
  ASSERT_TRUE(plain);
  EXPECT_TRUE(QVStaticText::GetText(plain, text));
  EXPECT_EQ(QVString(), text);
}

TEST_F(ControlLayoutTest, PushButtonTakesCommandCaptionPieceAndFace) {
  const QVView::Pointer button =
      Load("QVPushButton", "2 id 1  3 int 0x10005  4 int 0x10002  6 int 2  7 int 2  8 int 1");
  ASSERT_TRUE(button);
  EXPECT_EQ(ApplyCommand(), QVPushButton::GetCommand(button));
  EXPECT_EQ(QVString("Apply..."), QVPushButton::GetDisplayText(button));
  QVPiece piece;
  ASSERT_TRUE(QVPushButton::GetPiece(button, piece));
  EXPECT_EQ((SRect{16, 0, 32, 16}), piece.GetRect());
  EXPECT_EQ(2, QVPushButton::GetFaceKind(button));
  EXPECT_EQ(2, QVPushButton::GetFrameStyle(button));
  const QVView::Pointer plain = Load("QVPushButton", "");
  EXPECT_EQ(1, QVPushButton::GetFaceKind(plain));
  EXPECT_EQ(QVString(), QVPushButton::GetDisplayText(plain));
}

TEST_F(ControlLayoutTest, CheckBoxTakesStyleStateAndManualToggle) {
  const QVView::Pointer box = Load("QVCheckBox", "2 id 1  3 int 0x10004  6 int 2  7 int 1  8 int 1");
  ASSERT_TRUE(box);
  EXPECT_EQ(ApplyCommand(), QVCheckBox::GetCommand(box));
  EXPECT_EQ(1, QVCheckBox::GetCheckState(box));
  EXPECT_EQ(1u, QVCheckBox::GetManualToggle(box));
  QVString text;
  QVCheckBox::GetText(box, text);
  EXPECT_EQ(QVString("Size"), text);
  const QVView::Pointer plain = Load("QVCheckBox", "");
  EXPECT_EQ(0, QVCheckBox::GetCheckState(plain));
  EXPECT_EQ(0u, QVCheckBox::GetManualToggle(plain));
}

}  // namespace
}  // namespace Quivane
