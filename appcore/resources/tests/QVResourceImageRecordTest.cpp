#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "appcore/resources/QVImportResourceStream.h"
#include "appcore/resources/QVResourceImageRecord.h"
#include "appcore/resources/tests/DisplayPercent.h"
#include "appcore/resources/tests/ResourceTestSupport.h"
#include "foundation/QVException.h"
#include "foundation/QVImportStream.h"
#include "foundation/tests/ExceptionCode.h"
#include "raster/QVVOffscreen.h"
#include "raster/tests/OffscreenTestSupport.h"
#include "raster/tests/PixelPoke.h"
#include "raster/tests/PixelProbe.h"

using namespace Quivane;
using namespace QuivaneResourceTests;
using Quivane::Testing::CodeOf;

namespace {

QVResourceImageRecord PieceFrom(const std::string& record) {
  QVImportStream stream(MemoryStream(RecordBytes(record)));
  QVImportResourceStream read(stream);
  return QVResourceImageRecord::ReadPiece(read);
}

QVResourceImageRecord CursorFrom(const std::string& record) {
  QVImportStream stream(MemoryStream(RecordBytes(record)));
  QVImportResourceStream read(stream);
  return QVResourceImageRecord::ReadCursor(read);
}

// A piece of base width `base` with one variant per width, each `height` high.
std::string PieceWithWidths(int32_t base, const std::vector<int32_t>& variants, int32_t height = 16) {
  std::string record = "\"QVPiece\" { 1 id 1  2 rect 0 0 " + std::to_string(base) + " " +
                       std::to_string(height) + "  3 int " + std::to_string(variants.size()) +
                       "  4 record \"QVList\" {";
  for (size_t i = 0; i < variants.size(); ++i) {
    record += " " + std::to_string(i + 1) + " record \"QVVariant\" { 1 id " + std::to_string(i + 2) +
              " 2 rect 0 0 " + std::to_string(variants[i]) + " " + std::to_string(height + 100 * i) + " }";
  }
  return record + " } }";
}

// An opaque image of one colour, told by its red sample.
QVVOffscreen::Pointer Plain(int32_t width, int32_t height, uint32_t red) {
  auto image = QVVOffscreen::CreateShared();
  image->Create(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1, QVVOffscreen::kFourChannel);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) PokePixel(*image, x, y, 255, {0, 0, red, 0});
  }
  return image;
}

uint32_t RedAtCentre(QVVOffscreen& image) {
  return PixelProbe(image).Image(static_cast<int32_t>(image.GetWidth() / 2),
                                 static_cast<int32_t>(image.GetHeight() / 2), 2);
}

using QVResourceImageRecordTest = SwapMemoryTest;

}  // namespace

TEST(QVResourceImageRecordReadTest, PieceAndCursorFieldsReadBack) {
  QVResourceImageRecord piece = PieceFrom(R"("QVPiece" { 1 id 0x30004  2 rect 1 2 17 18  3 int 2
    4 record "QVList" { 1 record "QVVariant" { 1 id 0x30005  2 rect 0 0 24 24 }
                        2 record "QVVariant" { 1 id 0x30006  2 rect 3 4 35 36 } } })");
  EXPECT_EQ(piece.GetBase().imageID, 0x30004u);
  EXPECT_EQ(piece.GetBase().rect, (SRect{1, 2, 17, 18}));
  ASSERT_EQ(piece.GetVariants().size(), 2u);
  EXPECT_EQ(piece.GetVariants()[1].imageID, 0x30006u);
  EXPECT_EQ(piece.GetVariants()[1].rect, (SRect{3, 4, 35, 36}));

  QVResourceImageRecord cursor = CursorFrom(R"("QVCursor" { 1 id 9  2 rect 0 0 16 16  3 point 7 8  4 int 1
    5 record "QVList" { 1 record "QVVariant" { 1 id 10  2 rect 0 0 32 32  3 point 14 15 } } })");
  EXPECT_EQ(cursor.GetBase().hotSpot, (SPoint{7, 8}));
  ASSERT_EQ(cursor.GetVariants().size(), 1u);
  EXPECT_EQ(cursor.GetVariants()[0].imageID, 10u);
  EXPECT_EQ(cursor.GetVariants()[0].hotSpot, (SPoint{14, 15}));
}

TEST(QVResourceImageRecordReadTest, VariantCountsAreHeldToEight) {
  std::string list = "4 record \"QVList\" {";
  for (int i = 1; i <= 12; ++i)
    list += " " + std::to_string(i) + " record \"QVVariant\" { 1 id " + std::to_string(i) + " }";
  list += " }";
  for (auto [count, expected] :
       std::vector<std::pair<int, size_t>>{{12, 8}, {8, 8}, {3, 3}, {0, 0}, {-1, 0}}) {
    QVResourceImageRecord piece =
        PieceFrom("\"QVPiece\" { 3 int " + std::to_string(count) + " " + list + " }");
    ASSERT_EQ(piece.GetVariants().size(), expected) << count;
    for (size_t i = 0; i < expected; ++i) EXPECT_EQ(piece.GetVariants()[i].imageID, i + 1);
  }
  // A count beyond the list's entries reads the missing ones as empty variants.
  QVResourceImageRecord sparse =
      PieceFrom(R"("QVPiece" { 3 int 2  4 record "QVList" { 1 record "V" { 1 id 5 } } })");
  ASSERT_EQ(sparse.GetVariants().size(), 2u);
  EXPECT_EQ(sparse.GetVariants()[1].imageID, 0u);
  EXPECT_EQ(sparse.GetVariants()[1].rect, SRect{});
}

TEST(QVResourceImageRecordReadTest, TheNarrowestSourceAtLeastTheTargetWidthIsChosen) {
  struct SCase {
    int32_t base;
    std::vector<int32_t> variants;
    int32_t target;
    int32_t chosen;
  };
  for (const SCase& c : std::vector<SCase>{
           {16, {16, 24, 32}, 24, 1},   // 150 %
           {16, {16, 24, 32}, 32, 2},   // 200 %
           {16, {16, 24, 32}, 48, -1},  // 300 %: none is wide enough
           {16, {16, 24, 32}, 16, -1},
           {16, {24, 24}, 20, 0},  // ties go to the earlier variant
           {16, {40, 24}, 20, 1},  // a narrower one that still reaches the target
           {16, {24, 40}, 20, 0},
           {24, {24}, 20, -1},         // a tie with the base goes to the base
           {32, {24, 16, 28}, 20, 0},  // shrinking: the narrowest that reaches the target
           {32, {16, 8}, 20, -1},
           {16, {}, 24, -1},
       }) {
    EXPECT_EQ(PieceFrom(PieceWithWidths(c.base, c.variants)).ChooseSource(c.target), c.chosen)
        << c.base << " to " << c.target;
  }
  EXPECT_EQ(PieceFrom(PieceWithWidths(16, {24}, 1)).ChooseSource(24), 0) << "heights take no part";
}

TEST_F(QVResourceImageRecordTest, AtScaleOneTheBaseImageItselfIsShown) {
  QVVOffscreen::Pointer sheet = Plain(64, 16, 10);
  QVResourceImageRecord cursor = CursorFrom(R"("QVCursor" { 1 id 1  2 rect 16 0 32 16  3 point 20 5  4 int 1
        5 record "L" { 1 record "V" { 1 id 2  2 rect 0 0 16 16 } } })");
  std::vector<uint32_t> loaded;
  QVResourceImageRecord::SBuilt built = cursor.Build(
      [&](uint32_t id) {
        loaded.push_back(id);
        return sheet;
      },
      DisplayPercent(100), DisplayPercent(100));
  EXPECT_EQ(built.image, sheet);
  EXPECT_EQ(built.rect, (SRect{16, 0, 32, 16}));
  EXPECT_EQ(built.hotSpot, (SPoint{20, 5}));
  EXPECT_EQ(loaded, std::vector<uint32_t>{1});
}

TEST_F(QVResourceImageRecordTest, ScaledImagesComeFromTheChosenSourceWithTheHotSpotFollowing) {
  std::map<uint32_t, QVVOffscreen::Pointer> images{
      {1, Plain(64, 16, 10)}, {2, Plain(40, 40, 20)}, {3, Plain(32, 32, 30)}};
  // Base: 16 x 16 at (16, 0) of image 1, hot spot 5, 3 inside it. Variants: 24 x 24 at
  // (10, 10) of image 2 with hot spot 8, 20 inside it; 32 x 32 filling image 3.
  QVResourceImageRecord cursor = CursorFrom(R"("QVCursor" { 1 id 1  2 rect 16 0 32 16  3 point 21 3  4 int 2
        5 record "L" { 1 record "V" { 1 id 2  2 rect 10 10 34 34  3 point 18 30 }
                       2 record "V" { 1 id 3  2 rect 0 0 32 32  3 point 31 1 } } })");
  auto load = [&](uint32_t id) { return images.at(id); };
  struct SCase {
    int32_t percent;
    int32_t size;
    uint32_t red;
    SPoint hotSpot;
  };
  for (const SCase& c : std::vector<SCase>{
           {150, 24, 20, {8, 20}},  // the 24-wide variant as it is
           {200, 32, 30, {31, 1}},  // the 32-wide one as it is
           {300, 48, 10, {15, 9}},  // the base, its hot spot scaled as a length
           {125, 20, 20, {7, 17}},  // the 24-wide one reduced: 8 x 20 / 24 = 6.67, 20 x 20 / 24 = 16.67
       }) {
    QVResourceImageRecord::SBuilt built =
        cursor.Build(load, DisplayPercent(c.percent), DisplayPercent(c.percent));
    ASSERT_NE(built.image, nullptr);
    for (const auto& [id, image] : images) EXPECT_NE(built.image, image) << c.percent;
    EXPECT_EQ(built.image->GetWidth(), static_cast<uint32_t>(c.size)) << c.percent;
    EXPECT_EQ(built.image->GetHeight(), static_cast<uint32_t>(c.size)) << c.percent;
    EXPECT_EQ(built.rect, (SRect{0, 0, c.size, c.size}));
    EXPECT_EQ(RedAtCentre(*built.image), c.red) << c.percent;
    EXPECT_EQ(built.hotSpot, c.hotSpot) << c.percent;
  }
}

TEST_F(QVResourceImageRecordTest, FailuresOfTheLoaderPassAndAFailedResamplingGivesCode2) {
  auto load = [](uint32_t) { return Plain(16, 16, 10); };
  EXPECT_EQ(CodeOf([&] {
              PieceFrom(R"("QVPiece" { 1 id 1 })")
                  .Build([](uint32_t) -> QVVOffscreen::Pointer { ThrowQVException(1); }, DisplayPercent(100),
                         DisplayPercent(100));
            }),
            1);
  // No rectangle: nothing to resample once the scale is other than 1.
  EXPECT_EQ(CodeOf([&] {
              PieceFrom(R"("QVPiece" { 1 id 1  2 rect 0 0 0 16 })")
                  .Build(load, DisplayPercent(200), DisplayPercent(200));
            }),
            2);
  // A base rectangle reaching outside its image is damaged: its size is never made.
  for (const char* rect : {"0 0 17 16", "-1 0 15 16", "-2147483648 0 2147483647 16"}) {
    EXPECT_EQ(CodeOf([&] {
                PieceFrom(std::string(R"("QVPiece" { 1 id 1  2 rect )") + rect + " }")
                    .Build(load, DisplayPercent(200), DisplayPercent(200));
              }),
              2)
        << rect;
  }
  EXPECT_EQ(CodeOf([&] {
              PieceFrom(R"("QVPiece" { 1 id 1  2 rect 0 0 16 16 })")
                  .Build([](uint32_t) { return QVVOffscreen::Pointer(); }, DisplayPercent(200),
                         DisplayPercent(200));
            }),
            2);
}
