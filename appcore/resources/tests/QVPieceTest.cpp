#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appcore/resources/QVPiece.h"
#include "raster/QVChannel.h"
#include "raster/QVRGBColor.h"
#include "raster/QVVOffscreen.h"
#include "raster/draw/QVGraphicContext.h"
#include "raster/tests/OffscreenTestSupport.h"
#include "raster/tests/PixelPoke.h"
#include "raster/tests/PixelProbe.h"

using namespace Quivane;

namespace {

QVVOffscreen::Pointer ColourImage(int32_t width, int32_t height) {
  auto image = QVVOffscreen::CreateShared();
  image->Create(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1, QVVOffscreen::kFourChannel);
  return image;
}

// Opaque, with the red sample of each pixel telling its column: 10 x (column + 1).
QVVOffscreen::Pointer ColumnImage(int32_t width, int32_t height) {
  QVVOffscreen::Pointer image = ColourImage(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      PokePixel(*image, x, y, 255, {0, 0, static_cast<uint32_t>(10 * (x + 1)), 0});
    }
  }
  return image;
}

// Rows of the target's first row: the column number each pixel came from, '.' where nothing
// arrived.
std::string SourceColumns(QVVOffscreen& target, int32_t y, int32_t width) {
  PixelProbe probe(target);
  std::string row;
  for (int32_t x = 0; x < width; ++x) {
    row += probe.Alpha(x, y) == 0 ? '.' : static_cast<char>('0' + probe.Image(x, y, 2) / 10 - 1);
  }
  return row;
}

class RecordingImageContext : public QVGraphicContext {
 public:
  struct SCall {
    SPoint at;
    QVVOffscreen* image;
    SRect source;
    int32_t mode;
    uint8_t tintRed;
    uint8_t tintAmount;
    uint8_t alpha;
  };
  void DrawImageToned(int32_t x, int32_t y, const QVVOffscreen::Pointer& image, int32_t sourceX,
                      int32_t sourceY, int32_t width, int32_t height, int32_t mode, const QVRGBColor& tint,
                      const QVChannel& tintAmount, const QVChannel& alpha) override {
    calls.push_back({{x, y},
                     image.get(),
                     {sourceX, sourceY, sourceX + width, sourceY + height},
                     mode,
                     tint.GetRed8(),
                     tintAmount.Get8(),
                     alpha.Get8()});
  }
  std::vector<SCall> calls;
};

using QVPieceTest = SwapMemoryTest;

}  // namespace

TEST_F(QVPieceTest, TheSourceRectangleLiesInsideTheImage) {
  QVVOffscreen::Pointer image = ColourImage(40, 20);
  struct SCase {
    SRect given;
    SRect kept;
  };
  for (const SCase& c : std::vector<SCase>{
           {{30, 0, 60, 10}, {30, 0, 40, 10}},
           {{5, 5, 5, 9}, {0, 0, 40, 20}},
           {{5, 9, 8, 9}, {0, 0, 40, 20}},
           {{8, 5, 5, 9}, {0, 0, 40, 20}},
           {{-4, -4, 3, 2}, {0, 0, 3, 2}},
           {{50, 0, 60, 10}, {0, 0, 0, 0}},
       }) {
    QVPiece piece(image, c.given);
    EXPECT_EQ(piece.GetRect(), c.kept) << c.given.left << "," << c.given.top << "," << c.given.right;
    EXPECT_EQ(piece.GetImage(), image);
  }
  EXPECT_EQ(QVPiece(image).GetRect(), (SRect{0, 0, 40, 20}));
  EXPECT_EQ(QVPiece(nullptr, SRect{1, 1, 5, 5}).GetRect(), SRect{});
  EXPECT_EQ(QVPiece(nullptr).GetRect(), SRect{});
  EXPECT_EQ(QVPiece().GetImage(), nullptr);
}

TEST_F(QVPieceTest, CopiesShareTheImageAndResetEmpties) {
  QVVOffscreen::Pointer image = ColourImage(40, 20);
  QVPiece piece(image, SRect{1, 2, 3, 4});
  QVPiece copy(piece);
  QVPiece assigned;
  assigned = piece;
  piece.Reset();
  EXPECT_EQ(piece.GetImage(), nullptr);
  EXPECT_EQ(piece.GetRect(), SRect{});
  for (const QVPiece* kept : {&copy, &assigned}) {
    EXPECT_EQ(kept->GetImage(), image);
    EXPECT_EQ(kept->GetRect(), (SRect{1, 2, 3, 4}));
  }
}

// The region is cut to the source rectangle, but the destination never moves with the cut.
TEST_F(QVPieceTest, DrawCutsTheRegionWithoutShiftingTheDestination) {
  QVVOffscreen::Pointer image = ColourImage(40, 20);
  QVPiece piece(image, SRect{10, 4, 30, 14});
  RecordingImageContext gc;
  const QVRGBColor tint(200, 0, 0, 8);
  piece.Draw(gc, 100, 50, -5, 0, 10, 4, 2, tint, QVChannel::From8(30), QVChannel::From8(128));
  piece.Draw(gc, 100, 50, 15, 8, 10, 10, 0, tint, QVChannel(), QVChannel::From8(255));
  piece.Draw(gc, 100, 50, 2, 3, 4, 5, 0, tint, QVChannel(), QVChannel::From8(255));
  piece.Draw(gc, 0, 0, 20, 0, 4, 4, 0, tint, QVChannel(), QVChannel::From8(255));  // right of it
  piece.Draw(gc, 0, 0, 0, 0, 0, 4, 0, tint, QVChannel(), QVChannel::From8(255));   // no width
  QVPiece().Draw(gc, 0, 0, 0, 0, 4, 4, 0, tint, QVChannel(), QVChannel::From8(255));
  ASSERT_EQ(gc.calls.size(), 3u);
  EXPECT_EQ(gc.calls[0].at, (SPoint{100, 50}));
  EXPECT_EQ(gc.calls[0].source, (SRect{10, 4, 15, 8}));
  EXPECT_EQ(gc.calls[0].image, image.get());
  EXPECT_EQ(gc.calls[0].mode, 2);
  EXPECT_EQ(gc.calls[0].tintRed, 200);
  EXPECT_EQ(gc.calls[0].tintAmount, 30);
  EXPECT_EQ(gc.calls[0].alpha, 128);
  EXPECT_EQ(gc.calls[1].source, (SRect{25, 12, 30, 14})) << "cut on the right and bottom";
  EXPECT_EQ(gc.calls[2].source, (SRect{12, 7, 16, 12}));
}

TEST_F(QVPieceTest, OffsetsFarOutsideTheImageDrawNothing) {
  QVPiece piece(ColourImage(40, 20), SRect{10, 4, 30, 14});
  RecordingImageContext gc;
  piece.Draw(gc, 0, 0, INT32_MAX, 0, INT32_MAX, 4, 0, QVRGBColor(), QVChannel(), QVChannel::From8(255));
  piece.Draw(gc, 0, 0, INT32_MIN, 0, INT32_MAX, 4, 0, QVRGBColor(), QVChannel(), QVChannel::From8(255));
  EXPECT_TRUE(gc.calls.empty());
  piece.Draw(gc, 0, 0, INT32_MIN + 1, 0, INT32_MAX, 4, 0, QVRGBColor(), QVChannel(), QVChannel::From8(255));
  piece.Draw(gc, 0, 0, -100, 0, INT32_MAX, 4, 0, QVRGBColor(), QVChannel(), QVChannel::From8(255));
  ASSERT_EQ(gc.calls.size(), 1u);
  EXPECT_EQ(gc.calls[0].source, (SRect{10, 4, 30, 8}));
}

TEST_F(QVPieceTest, CopyAndBlendPlaceTheCutRegionAtTheUnshiftedDestination) {
  QVPiece piece(ColumnImage(8, 2), SRect{2, 0, 6, 2});
  QVVOffscreen::Pointer copied = ColourImage(8, 2);
  piece.CopyTo(copied, 1, 0, -1, 0, 3, 1);
  EXPECT_EQ(SourceColumns(*copied, 0, 8), ".23.....");
  EXPECT_EQ(SourceColumns(*copied, 1, 8), "........");

  QVVOffscreen::Pointer blended = ColourImage(8, 2);
  piece.BlendTo(blended, 0, 1, 1, 0, 10, 10, 0, 256);
  EXPECT_EQ(SourceColumns(*blended, 0, 8), "........");
  EXPECT_EQ(SourceColumns(*blended, 1, 8), "345.....");

  piece.CopyTo(nullptr, 0, 0, 0, 0, 4, 2);
  QVPiece().CopyTo(copied, 0, 0, 0, 0, 4, 2);
  EXPECT_EQ(SourceColumns(*copied, 0, 8), ".23.....") << "nothing drawn by an empty piece";
}

TEST_F(QVPieceTest, DrawScaledResamplesOrCopiesIntoTheTargetRectangle) {
  QVPiece piece(ColumnImage(8, 2), SRect{2, 0, 6, 2});
  QVVOffscreen::Pointer unscaled = ColourImage(8, 2);
  piece.DrawScaled(unscaled, 3, 0, 2, 1, 1, 0, 8, 8, false, 0, 256);
  EXPECT_EQ(SourceColumns(*unscaled, 0, 8), "...34...") << "copied, limited to the target rectangle";
  EXPECT_EQ(SourceColumns(*unscaled, 1, 8), "........");

  // One column of the piece widened to four pixels and composed at (2, 0).
  QVVOffscreen::Pointer scaled = ColourImage(8, 2);
  piece.DrawScaled(scaled, 2, 0, 4, 2, 1, 0, 1, 1, true, 0, 256);
  EXPECT_EQ(SourceColumns(*scaled, 0, 8), "..3333..");
  EXPECT_EQ(SourceColumns(*scaled, 1, 8), "..3333..");

  QVVOffscreen::Pointer untouched = ColourImage(8, 2);
  piece.DrawScaled(untouched, 0, 0, 0, 2, 0, 0, 4, 2, true, 0, 256);
  piece.DrawScaled(untouched, 0, 0, 4, 2, 4, 0, 4, 2, true, 0, 256);
  EXPECT_EQ(SourceColumns(*untouched, 0, 8), "........");
}
