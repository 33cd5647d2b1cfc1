#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "appcore/QVFrameworkCommands.h"
#include "appcore/resources/QVCursor.h"
#include "appcore/resources/QVPiece.h"
#include "appcore/resources/QVResource.h"
#include "appcore/resources/QVResourceManager.h"
#include "appcore/resources/imaging/ResourceServices.h"
#include "foundation/QVIdentifierRegistry.h"
#include "foundation/tests/ExceptionCode.h"
#include "gui/controls/StandardPieces.h"
#include "gui/view/QVCursorTable.h"
#include "raster/QVVOffscreen.h"
#include "raster/tests/OffscreenTestSupport.h"

namespace Quivane {
namespace {

using Testing::CodeOf;

uint32_t NumberOf(const QVNamedIdentifier& identifier) { return static_cast<uint32_t>(identifier.GetID()); }

QVPiece PieceOfSize(int32_t width, int32_t height) {
  auto image = QVVOffscreen::CreateShared();
  image->Create(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1, QVVOffscreen::kFourChannel);
  return QVPiece(image);
}

// The framework's resource file is the one the build writes, found beside the program as
// the application finds it.
class StandardPiecesTest : public SwapMemoryTest {
 protected:
  void SetUp() override {
    SwapMemoryTest::SetUp();
    QVIdentifierRegistry::Create();
    InstallResourceServices();
    CreateResourceManager();
  }
  void TearDown() override {
    TearDownStandardPieces();
    QVCursorTable::Destroy();
    DestroyResourceManager();
    QVResource::SetImageDecoder(nullptr);
    SwapMemoryTest::TearDown();
  }
};

TEST_F(StandardPiecesTest, OutsideTheTableLifetimeEveryCallIsRefusedWithCode1) {
  QVPiece piece;
  EXPECT_EQ(1, CodeOf([&] { GetStandardPiece(piece, NumberOf(IconKindError)); }));
  EXPECT_EQ(1, CodeOf([&] { RegisterStandardPiece(NumberOf(IconKindError), piece); }));
  SetUpStandardPieces();
  TearDownStandardPieces();
  EXPECT_EQ(1, CodeOf([&] { GetStandardPiece(piece, NumberOf(IconKindError)); }));
}

TEST_F(StandardPiecesTest, TheTwelvePiecesComeFromTheFrameworkResources) {
  SetUpStandardPieces();
  const std::pair<const QVNamedIdentifier*, int32_t> sizes[] = {
      {&IconKindInformation, 32}, {&IconKindQuestion, 32},      {&IconKindQuestionSmall, 16},
      {&IconKindWarning, 32},     {&IconKindError, 32},         {&kTitleButton1Piece, 16},
      {&kTitleButton2Piece, 16},  {&kTitleButton3Piece, 16},    {&kTitleButton1AltPiece, 16},
      {&kSpareTitlePiece, 16},    {&kTitleButton2AltPiece, 16}, {&kTitleButton3AltPiece, 16}};
  std::set<std::pair<int32_t, int32_t>> corners;
  for (const auto& [identifier, size] : sizes) {
    QVPiece piece;
    GetStandardPiece(piece, NumberOf(*identifier));
    ASSERT_TRUE(piece.GetImage());
    EXPECT_EQ((SRect{0, 0, size, size}),
              (SRect{0, 0, piece.GetRect().GetWidth(), piece.GetRect().GetHeight()}));
    corners.insert({piece.GetRect().left, piece.GetRect().top});
  }
  EXPECT_EQ(12u, corners.size()) << "every piece shows a picture of its own";
}

TEST_F(StandardPiecesTest, UnknownIdentifiersAreRefusedWithCode2AndRegisteringReplaces) {
  SetUpStandardPieces();
  QVPiece piece;
  const QVNamedIdentifier unknown(nullptr, nullptr, 0);
  EXPECT_EQ(2, CodeOf([&] { GetStandardPiece(piece, NumberOf(unknown)); }));

  const QVPiece first = PieceOfSize(4, 4);
  const QVPiece second = PieceOfSize(6, 6);
  RegisterStandardPiece(NumberOf(unknown), first);
  RegisterStandardPiece(NumberOf(unknown), second);
  GetStandardPiece(piece, NumberOf(unknown));
  EXPECT_EQ(second.GetImage(), piece.GetImage());

  // A second set-up keeps the table as it stands.
  RegisterStandardPiece(NumberOf(IconKindError), first);
  SetUpStandardPieces();
  GetStandardPiece(piece, NumberOf(IconKindError));
  EXPECT_EQ(first.GetImage(), piece.GetImage());
}

TEST_F(StandardPiecesTest, TheFrameworkResourcesHoldEveryStandardCursor) {
  const QVResource::Pointer framework = GetFrameworkResources();
  for (uint32_t id = 0x90002; id <= 0x90021; ++id) {
    if (id >= 0x9000A && id <= 0x9000F) continue;  // no cursor kind uses these
    const std::shared_ptr<QVCursor> cursor = QVResource::GetCursor(id, framework);
    EXPECT_TRUE(cursor) << std::hex << id;
  }
  QVCursorTable::Create();
  EXPECT_TRUE(GetCursorByID(kResourceCursor3));
  EXPECT_TRUE(GetCursorByID(kResourceCursor26));
}

}  // namespace
}  // namespace Quivane
