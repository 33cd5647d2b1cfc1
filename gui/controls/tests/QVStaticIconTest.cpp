#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "appcore/QVEvent.h"
#include "appcore/factories/QVViewFactory.h"
#include "appcore/input/EventIdSet.h"
#include "appcore/input/QVDrawEventParameter.h"
#include "appcore/resources/QVPiece.h"
#include "appcore/resources/QVResourceManager.h"
#include "appcore/resources/imaging/tests/ResourceImageFixture.h"
#include "foundation/QVIdentifierRegistry.h"
#include "foundation/QVString.h"
#include "foundation/tests/ExceptionCode.h"
#include "gui/controls/QVStaticIcon.h"
#include "gui/controls/StandardPieces.h"
#include "raster/draw/tests/RecordingGraphicContext.h"

namespace Quivane {
namespace {

using Testing::CodeOf;

// Records the toned image draws a piece ends in.
class IconRecorder : public RecordingGraphicContext {
 public:
  struct SDraw {
    SPoint at;
    SSize size;
    int32_t mode = 0;
    uint8_t tintRed = 0;
    uint8_t tintAmount = 0;
    uint8_t alpha = 0;
    QVVOffscreen* image = nullptr;
  };
  void DrawImageToned(int32_t x, int32_t y, const QVVOffscreen::Pointer& image, int32_t, int32_t,
                      int32_t width, int32_t height, int32_t mode, const QVRGBColor& tint,
                      const QVChannel& tintAmount, const QVChannel& alpha) override {
    draws.push_back(
        {{x, y}, {width, height}, mode, tint.GetRed8(), tintAmount.Get8(), alpha.Get8(), image.get()});
  }
  std::vector<SDraw> draws;
};

QVPiece PieceOfSize(int32_t width, int32_t height) {
  auto image = QVVOffscreen::CreateShared();
  image->Create(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1, QVVOffscreen::kFourChannel);
  return QVPiece(image);
}

class QVStaticIconTest : public ::testing::Test {
 protected:
  void SetUp() override { QVIdentifierRegistry::Create(); }

  // Draws the icon once; colour 5 of the event's table has red 77.
  std::vector<IconRecorder::SDraw> Draw(QVStaticIcon& icon) {
    auto recorder = std::make_shared<IconRecorder>();
    auto colours = std::make_shared<std::vector<QVRGBColor>>(17);
    (*colours)[5] = QVRGBColor::From8(77, 0, 0);
    QVDrawEventParameter parameter(DrawEvent.GetID());
    parameter.SetGraphicContext(recorder);
    parameter.SetColorTable(colours);
    parameter.SetUpdateRect(icon.GetBounds());
    QVEvent event(DrawEvent.GetID());
    parameter.WriteToEvent(event);
    icon.OnDraw(event);
    return recorder->draws;
  }
};

TEST_F(QVStaticIconTest, DrawsItsPieceCentredAtItsOwnSize) {
  const struct {
    int32_t iconSize;
    int32_t pieceSize;
    int32_t at;
  } cases[] = {{32, 16, 8}, {32, 15, 8}, {32, 40, -4}, {31, 16, 7}, {16, 16, 0}};
  for (const auto& c : cases) {
    auto icon = QVStaticIcon::Create();
    icon->Move(SRect{5, 5, 5 + c.iconSize, 5 + c.iconSize});
    icon->SetIconPiece(PieceOfSize(c.pieceSize, c.pieceSize));
    const auto draws = Draw(*icon);
    ASSERT_EQ(1u, draws.size()) << c.iconSize << " " << c.pieceSize;
    EXPECT_EQ((SPoint{c.at, c.at}), draws[0].at) << c.iconSize << " " << c.pieceSize;
    EXPECT_EQ((SSize{c.pieceSize, c.pieceSize}), draws[0].size);
  }
}

TEST_F(QVStaticIconTest, ADisabledTreeDimsTheIcon) {
  const QVView::Pointer parent = QVView::Create();
  parent->Move(SRect{0, 0, 100, 100});
  auto icon = QVStaticIcon::Create();
  icon->Move(SRect{0, 0, 32, 32});
  icon->SetIconPiece(PieceOfSize(16, 16));
  parent->AddChild(icon);

  auto draws = Draw(*icon);
  ASSERT_EQ(1u, draws.size());
  EXPECT_EQ(1, draws[0].mode);
  EXPECT_EQ(0, draws[0].tintAmount);
  EXPECT_EQ(77, draws[0].tintRed);
  EXPECT_EQ(255, draws[0].alpha);

  parent->SetEnabled(0);
  ASSERT_TRUE(icon->IsEnabled());
  draws = Draw(*icon);
  ASSERT_EQ(1u, draws.size());
  EXPECT_EQ(2, draws[0].mode);
  EXPECT_EQ(64, draws[0].tintAmount);
  EXPECT_EQ(77, draws[0].tintRed);
  EXPECT_EQ(255, draws[0].alpha);
}

TEST_F(QVStaticIconTest, WithoutAPieceOrAContextNothingIsDrawn) {
  auto icon = QVStaticIcon::Create();
  icon->Move(SRect{0, 0, 32, 32});
  EXPECT_TRUE(Draw(*icon).empty());
  icon->SetIconPiece(PieceOfSize(16, 16));
  QVEvent event(DrawEvent.GetID());
  QVDrawEventParameter(DrawEvent.GetID()).WriteToEvent(event);
  icon->OnDraw(event);  // no graphic context: must neither draw nor fail
}

TEST_F(QVStaticIconTest, IsNeverHitAndTakesNoKeys) {
  const QVView::Pointer parent = QVView::Create();
  parent->Move(SRect{0, 0, 100, 100});
  auto icon = QVStaticIcon::Create();
  icon->Move(SRect{10, 10, 42, 42});
  parent->AddChild(icon);
  EXPECT_EQ(parent, parent->HitTestView(SPoint{20, 20}));
  EXPECT_EQ(0u, icon->GetMouseAcceptMask());
  EXPECT_EQ(0u, icon->GetKeyAcceptMask());
  QVString name;
  QVStaticIcon::GetClassName(name);
  EXPECT_EQ(QVString("QVStaticIcon"), name);
}

// Layouts read from a resource file with a real image, the way the application reads them.
class QVStaticIconLayoutTest : public ResourceImageTest {
 protected:
  void SetUp() override {
    ResourceImageTest::SetUp();
    QVIdentifierRegistry::Create();
    QVViewFactory::Create();
    QVViewFactory::GetInstance().Register(QVString("QVStaticIcon"), [] { return QVStaticIcon::Create(); });
    WritePng("sheet.png", 48, 16, 10);
  }
  void TearDown() override {
    TearDownStandardPieces();
    DestroyResourceManager();
    QVViewFactory::Destroy();
    ResourceImageTest::TearDown();
  }

  std::shared_ptr<QVStaticIcon> Load(const std::string& itemFields) {
    const std::string source = R"(
      commands { command "layout-test" "registered"  command "layout-test" "never-registered" }
      group 1 {
        image 1 "sheet.png"
        piece 2 "QVPiece" { 1 id 0x10001  2 rect 16 0 32 16 }
        view 3 "QVViewLayout" { 1 text "QVStaticIcon"  2 record "QVStaticIcon" {
          1 record "QVView" { 1 record "QVViewProperties" { 2 rect 0 0 32 32  3 id 0x60 } } )" +
                               itemFields + R"( } }
      })";
    const QVResource::Pointer resource = Resource(source);
    return std::dynamic_pointer_cast<QVStaticIcon>(QVResource::CreateView(0x10003, resource));
  }

  // The table as the framework's start-up makes it, from the framework's own resources.
  static void SetUpStandardPiecesFromFramework() {
    CreateResourceManager();
    SetUpStandardPieces();
  }

  static const QVVOffscreen* ImageOf(QVStaticIcon& icon) {
    const QVPiece* piece = icon.GetValue(RecordKey(kIconPieceKey)).Get<QVPiece>();
    return piece ? piece->GetImage().get() : nullptr;
  }
};

TEST_F(QVStaticIconLayoutTest, TakesItsPieceFromTheResourceOrTheStandardTable) {
  const auto plain = Load("");
  ASSERT_TRUE(plain);
  EXPECT_EQ((SRect{0, 0, 32, 32}), plain->GetFrame());
  EXPECT_EQ(nullptr, ImageOf(*plain));

  const auto fromResource = Load("2 int 0x10002");
  ASSERT_TRUE(fromResource);
  const QVPiece* piece = fromResource->GetValue(RecordKey(kIconPieceKey)).Get<QVPiece>();
  ASSERT_NE(nullptr, piece);
  EXPECT_EQ((SRect{16, 0, 32, 16}), piece->GetRect());

  // Item 3 names the first command entry; the standard piece under its number wins.
  SetUpStandardPiecesFromFramework();
  const QVPiece standard = PieceOfSize(8, 8);
  RegisterStandardPiece(
      static_cast<uint32_t>(QVNamedIdentifier::GetIDOf(QVString("layout-test"), QVString("registered"))),
      standard);
  const auto fromTable = Load("2 int 0x10002  3 int 1");
  ASSERT_TRUE(fromTable);
  EXPECT_EQ(standard.GetImage().get(), ImageOf(*fromTable));
}

TEST_F(QVStaticIconLayoutTest, AnUnregisteredStandardPieceFailsTheLoad) {
  SetUpStandardPiecesFromFramework();
  EXPECT_EQ(2, CodeOf([this] { Load("3 int 2"); }));
}

}  // namespace
}  // namespace Quivane
