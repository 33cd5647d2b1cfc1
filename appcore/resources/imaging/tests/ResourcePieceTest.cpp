#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "appcore/resources/QVPiece.h"
#include "appcore/resources/QVResource.h"
#include "appcore/resources/imaging/tests/ResourceImageFixture.h"
#include "foundation/QVImportStream.h"
#include "foundation/tests/ExceptionCode.h"
#include "raster/OffscreenFill.h"
#include "raster/QVRGBColor.h"

using namespace Quivane;
using Quivane::Testing::CodeOf;

namespace {

constexpr uint32_t kSheet = 0x30001;   // 48 x 16, red 10
constexpr uint32_t kWide24 = 0x30002;  // 24 x 24, red 20
constexpr uint32_t kWide32 = 0x30003;  // 32 x 32, red 30

// Piece 1 is cut from the sheet at base size 16 x 16 and has variants 16, 24 and 32 wide;
// piece 2 is an 8 x 8 part of the 24-wide image without variants; item 3 of the piece
// kind is a record of another type.
const char* kSource = R"(
  group 3 {
    image 1 "sheet.png"  image 2 "wide24.png"  image 3 "wide32.png"
    piece 1 "QVPiece" { 1 id 0x30001  2 rect 16 0 32 16  3 int 3  4 record "QVList" {
      1 record "QVVariant" { 1 id 0x30001  2 rect 32 0 48 16 }
      2 record "QVVariant" { 1 id 0x30002  2 rect 0 0 24 24 }
      3 record "QVVariant" { 1 id 0x30003  2 rect 0 0 32 32 } } }
    piece 2 "QVPiece" { 1 id 0x30002  2 rect 4 4 12 12 }
    piece 3 "QVCursor" { 1 id 0x30001  2 rect 0 0 16 16 }
    string 1 "not a piece"
  }
  group 4 { string 1 "no pieces" }
)";

class ResourcePieceTest : public ResourceImageTest {
 protected:
  void SetUp() override {
    ResourceImageTest::SetUp();
    WritePng("sheet.png", 48, 16, 10);
    WritePng("wide24.png", 24, 24, 20);
    WritePng("wide32.png", 32, 32, 30);
  }

  static QVPiece PieceOf(uint32_t id, const QVResource::Pointer& resource) {
    QVPiece piece;
    QVResource::GetPiece(piece, id, resource);
    return piece;
  }
};

}  // namespace

TEST_F(ResourcePieceTest, AtScaleOnePiecesShowTheResourceImageItself) {
  for (bool installed : {false, true}) {
    if (installed) SetDisplayPercent(100);
    QVResource::Pointer resource = Resource(kSource, installed ? "scaled" : "unscaled");
    QVPiece piece = PieceOf(0x30001, resource);
    QVVOffscreen::Pointer sheet = QVResource::GetImage(kSheet, resource);
    EXPECT_EQ(piece.GetImage(), sheet);
    EXPECT_EQ(piece.GetRect(), (SRect{16, 0, 32, 16}));
    EXPECT_EQ(sheet->GetWidth(), 48u);
    EXPECT_EQ(RedAtCentre(*sheet), 10u) << "the PNG decoded as written";
    QVPiece other = PieceOf(0x30002, resource);
    EXPECT_EQ(other.GetImage(), QVResource::GetImage(kWide24, resource));
    EXPECT_EQ(other.GetRect(), (SRect{4, 4, 12, 12}));
  }
}

// Base 16 wide with variants 16, 24 and 32: at 150 % the 24-wide variant, at 200 % the
// 32-wide one, at 300 % none is wide enough and the base is scaled up.
TEST_F(ResourcePieceTest, ScaledPiecesComeFromTheChosenVariantResampledOnceAndKept) {
  struct SCase {
    int32_t percent;
    int32_t size;
    uint32_t red;
  };
  for (const SCase& c : {SCase{150, 24, 20}, SCase{200, 32, 30}, SCase{300, 48, 10}}) {
    SetDisplayPercent(c.percent);
    QVResource::Pointer resource = Resource(kSource, "at" + std::to_string(c.percent));
    int decoded = 0;
    QVResource::SetImageDecoder([&](QVImportStream& stream, int64_t position, int32_t length) {
      ++decoded;
      return DecodeResourceImage(stream, position, length);
    });
    QVPiece first = PieceOf(0x30001, resource);
    int decodedForFirst = decoded;
    QVPiece second = PieceOf(0x30001, resource);
    ASSERT_NE(first.GetImage(), nullptr);
    EXPECT_EQ(second.GetImage(), first.GetImage()) << "resampled once and kept";
    EXPECT_EQ(decoded, decodedForFirst);
    EXPECT_EQ(first.GetRect(), (SRect{0, 0, c.size, c.size}));
    EXPECT_EQ(first.GetImage()->GetWidth(), static_cast<uint32_t>(c.size));
    EXPECT_EQ(first.GetImage()->GetHeight(), static_cast<uint32_t>(c.size));
    EXPECT_EQ(RedAtCentre(*first.GetImage()), c.red) << c.percent;
    for (uint32_t image : {kSheet, kWide24, kWide32}) {
      EXPECT_NE(first.GetImage(), QVResource::GetImage(image, resource)) << c.percent;
    }
    QVPiece small = PieceOf(0x30002, resource);
    const int32_t scaled = (8 * c.percent + 50) / 100;
    EXPECT_EQ(small.GetRect(), (SRect{0, 0, scaled, scaled})) << "no variants: the base scaled";
    EXPECT_EQ(RedAtCentre(*small.GetImage()), 20u);
  }
}

TEST_F(ResourcePieceTest, PieceRecordsOfAGroupAreReadTogetherOnFirstNeed) {
  QVResource::Pointer resource = Resource(kSource);
  EXPECT_EQ(PieceOf(0x30002, resource).GetRect(), (SRect{4, 4, 12, 12}));
  // The same layout with piece 1 cut elsewhere, written into the open file.
  std::string changed = kSource;
  changed.replace(changed.find("rect 16 0 32 16"), 15, "rect 00 0 16 16");
  WriteResource(changed);
  EXPECT_EQ(PieceOf(0x30001, resource).GetRect(), (SRect{16, 0, 32, 16})) << "read with the first piece";
  EXPECT_EQ(PieceOf(0x30001, std::make_shared<QVResource>(m_folder.Path("module"))).GetRect(),
            (SRect{0, 0, 16, 16}));
}

TEST_F(ResourcePieceTest, MissingPiecesAndRecordsOfOtherTypesFailWithCode2) {
  QVResource::Pointer resource = Resource(kSource);
  QVPiece piece = PieceOf(0x30002, resource);
  const SRect kept = piece.GetRect();
  EXPECT_EQ(CodeOf([&] { QVResource::GetPiece(piece, 0x30003, resource); }), 2) << "a QVCursor record";
  EXPECT_EQ(CodeOf([&] { QVResource::GetPiece(piece, 0x30004, resource); }), 2);
  EXPECT_EQ(CodeOf([&] { QVResource::GetPiece(piece, 0x40001, resource); }), 2) << "no pieces in group 4";
  EXPECT_EQ(CodeOf([&] { QVResource::GetPiece(piece, 0x50001, resource); }), 2) << "no group 5";
  EXPECT_EQ(CodeOf([&] { QVResource::GetPiece(piece, 0x30001, nullptr); }), 2);
  EXPECT_EQ(piece.GetRect(), kept) << "the caller's piece is left as it was";
}

// Nothing is kept from a group whose piece table holds no piece, so a later request reads
// the table again.
TEST_F(ResourcePieceTest, AGroupWithoutPieceRecordsReadsItsTableAgain) {
  const std::string source = R"(group 6 { image 1 "wide24.png"  piece 1 "XVPiece" { 1 id 0x60001 } })";
  QVResource::Pointer resource = Resource(source);
  QVPiece piece;
  EXPECT_EQ(CodeOf([&] { QVResource::GetPiece(piece, 0x60001, resource); }), 2);
  EXPECT_EQ(CodeOf([&] { QVResource::GetPiece(piece, 0x60001, resource); }), 2);
  std::string renamed = source;
  renamed.replace(renamed.find("XVPiece"), 7, "QVPiece");
  WriteResource(renamed);
  EXPECT_EQ(PieceOf(0x60001, resource).GetImage(), QVResource::GetImage(0x60001, resource));
}

TEST_F(ResourcePieceTest, ImagesThatDoNotDecodeFailThePieceWithCode1) {
  m_folder.Write("broken.png", "\x89PNG\r\n\x1a\n not really");
  QVResource::Pointer resource =
      Resource(R"(group 6 { image 1 "broken.png"  piece 1 "QVPiece" { 1 id 0x60001  2 rect 0 0 4 4 } })");
  QVPiece piece;
  EXPECT_EQ(CodeOf([&] { QVResource::GetPiece(piece, 0x60001, resource); }), 1);
  EXPECT_EQ(CodeOf([&] { QVResource::GetImage(0x60001, resource); }), 1);
}

// The shared image is changed here only to make one resampling fail: a one-bit image
// cannot be cut out of, and the copy is refused.
TEST_F(ResourcePieceTest, AFailedScaledCopyGivesCode2AndIsTriedAgain) {
  SetDisplayPercent(200);
  QVResource::Pointer resource = Resource(kSource);
  QVVOffscreen::Pointer image = QVResource::GetImage(kWide24, resource);
  image->CreateBitPacked(24, 24, QVVOffscreen::kSingleChannel);
  QVPiece piece;
  EXPECT_EQ(CodeOf([&] { QVResource::GetPiece(piece, 0x30002, resource); }), 2);
  EXPECT_EQ(CodeOf([&] { QVResource::GetPiece(piece, 0x30002, resource); }), 2);
  EXPECT_EQ(piece.GetImage(), nullptr);

  image->Create(24, 24, 1, QVVOffscreen::kFourChannel);
  ASSERT_EQ(1, FillOffscreenRect(*image, image->GetBounds(), QVRGBColor(40, 0, 0, 8), nullptr));
  piece = PieceOf(0x30002, resource);
  EXPECT_EQ(piece.GetRect(), (SRect{0, 0, 16, 16}));
  EXPECT_EQ(RedAtCentre(*piece.GetImage()), 40u);
}

// A piece loads its image under the lock it already holds; requests from several threads
// wait for one another and all receive the one resampled image.
TEST_F(ResourcePieceTest, PiecesRequestedFromSeveralThreadsAreBuiltOnce) {
  SetDisplayPercent(200);
  QVResource::Pointer resource = Resource(kSource);
  std::vector<QVPiece> pieces(6);
  std::vector<std::thread> threads;
  for (QVPiece& piece : pieces) {
    threads.emplace_back([&piece, &resource] { QVResource::GetPiece(piece, 0x30001, resource); });
  }
  for (std::thread& thread : threads) thread.join();
  ASSERT_NE(pieces[0].GetImage(), nullptr);
  for (const QVPiece& piece : pieces) EXPECT_EQ(piece.GetImage(), pieces[0].GetImage());
  EXPECT_EQ(pieces[0].GetImage()->GetWidth(), 32u);
}
