// The service around the codecs: which kind and width a codec is given, the CMYK path,
// profile embedding, safe saves, temporary files and progress.
#include <lcms2.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "color/QVColorManagement.h"
#include "foundation/QVDataStream.h"
#include "foundation/QVExportStream.h"
#include "foundation/QVFilePath.h"
#include "foundation/services/tests/IccTestProfiles.h"
#include "imagefile/ImageFileService.h"
#include "imagefile/ImageFormatID.h"
#include "imagefile/ImagePixelConversion.h"
#include "imagefile/QVPng.h"
#include "imagefile/QVPngParameter.h"
#include "imagefile/tests/ImageTestSupport.h"
#include "imagefile/tests/RecordingCodec.h"
#include "raster/QVVOffscreenAccessor.h"

namespace Quivane {
namespace {

int32_t WriteThrough(RecordingCodec& codec, const QVVOffscreen::Pointer& image, int32_t format,
                     int32_t channelBytes, int32_t bits = 8,
                     const std::shared_ptr<QVColorManagement>& management = nullptr, bool embed = false,
                     QVString* profile = nullptr) {
  auto parameter = codec.CreateParameter();
  parameter->SetColorManagement(management);
  auto out = std::make_shared<QVDataStream>();
  QVExportStream stream(out);
  parameter->SetExportStream(&stream);
  const int32_t result =
      QVImageFile::Write(codec, *parameter, image, format, channelBytes, bits, 72.0, 0, embed);
  if (profile != nullptr) parameter->GetProfilePath(*profile);
  return result;
}

struct SFallback {
  std::set<int32_t> kinds;
  int32_t format;
  int32_t sourceFormat;
  int32_t expectedKind;
};

class FormatFallback : public ImageFileTest, public ::testing::WithParamInterface<SFallback> {};

TEST_P(FormatFallback, CodecGetsAKindItStores) {
  const SFallback c = GetParam();
  RecordingCodec codec;
  codec.kinds = c.kinds;
  auto image = MakePattern(c.sourceFormat, 1, 20, 10, 20);
  ASSERT_EQ(1, WriteThrough(codec, image, c.format, 1));
  EXPECT_EQ(c.expectedKind, codec.writtenKind);
  EXPECT_EQ(c.expectedKind | 1, codec.writtenFormat);
}

const std::set<int32_t> kPngKinds{0x10, 0x11, 0x20, 0x21};
const std::set<int32_t> kBmpKinds{0x10, 0x20, 0x21};
const std::set<int32_t> kJpegKinds{0x10, 0x20, 0x40};
const std::set<int32_t> kPlainKinds{0x10, 0x20};

INSTANTIATE_TEST_SUITE_P(
    Kinds, FormatFallback,
    ::testing::Values(SFallback{kPngKinds, 0x41, 0x21, 0x21}, SFallback{kPngKinds, 0x11, 0x21, 0x11},
                      SFallback{kPngKinds, 0x01, 0x01, 0x10}, SFallback{kBmpKinds, 0x11, 0x11, 0x10},
                      SFallback{kBmpKinds, 0x41, 0x21, 0x21}, SFallback{kBmpKinds, 0x01, 0x01, 0x10},
                      SFallback{kJpegKinds, 0x21, 0x21, 0x20}, SFallback{kJpegKinds, 0x11, 0x21, 0x10},
                      SFallback{kPlainKinds, 0x41, 0x21, 0x20}, SFallback{kPlainKinds, 0x21, 0x11, 0x20}));

TEST_F(ImageFileTest, ChannelWidthAndOneBitFallBackToWhatTheCodecHas) {
  RecordingCodec codec;
  codec.widths = {1};
  auto image = MakePattern(QVVOffscreen::kFourChannel, 2, 20, 10, 20);
  ASSERT_EQ(1, WriteThrough(codec, image, 0x21, 2, 1));
  EXPECT_EQ(1, codec.writtenBytes);
  EXPECT_EQ(0, codec.writtenOneBit);
  codec.oneBit = true;
  ASSERT_EQ(1, WriteThrough(codec, image, 0x21, 1, 1));
  EXPECT_EQ(1, codec.writtenOneBit);
}

// The four colour bytes and the alpha of one pixel of an 8-bit image.
std::array<uint8_t, 5> PixelBytes(QVVOffscreen& image, int32_t x, int32_t y) {
  QVVOffscreenAccessor reader(&image);
  EXPECT_EQ(1, reader.BeginAll(0));
  EXPECT_EQ(1, reader.MoveTo(x, y));
  const uint8_t* p = reader.GetPixel();
  return {p[0], p[1], p[2], p[3], *reader.GetAlpha()};
}

TEST_F(ImageFileTest, ColourBecomesCMYKOnlyThroughASetUpColourManagement) {
  IccTestProfiles profiles;
  auto image = MakePattern(QVVOffscreen::kFourChannel, 1, 20, 10, 20);
  auto setUp = std::make_shared<QVColorManagement>();
  setUp->SetSourceProfile(profiles.cmyk);
  setUp->SetDestinationProfile(profiles.srgb);
  auto reversed = std::make_shared<QVColorManagement>();
  reversed->SetSourceProfile(profiles.srgb);
  reversed->SetDestinationProfile(profiles.cmyk);
  RecordingCodec codec;
  codec.kinds = kJpegKinds;

  ASSERT_EQ(1, WriteThrough(codec, image, 0x40, 1, 8, nullptr));
  EXPECT_EQ(0x40, codec.writtenKind);
  EXPECT_EQ(0x21, codec.writtenFormat);  // left unconverted
  ASSERT_EQ(1, WriteThrough(codec, image, 0x40, 1, 8, reversed));
  EXPECT_EQ(0x21, codec.writtenFormat);
  ASSERT_EQ(1, WriteThrough(codec, image, 0x40, 1, 8, setUp));
  ASSERT_EQ(0x41, codec.writtenFormat);

  // The written pixels are the colour library's own RGB-to-CMYK answers.
  cmsHPROFILE rgb = cmsOpenProfileFromFile((profiles.systemFolder + "/display-rgb.icc").c_str(), "r");
  cmsHPROFILE cmyk = cmsOpenProfileFromFile((profiles.systemFolder + "/press.icc").c_str(), "r");
  cmsHTRANSFORM direct = cmsCreateTransform(rgb, TYPE_RGB_16, cmyk, TYPE_CMYK_16, INTENT_PERCEPTUAL, 0);
  ASSERT_NE(direct, nullptr);
  int converted = 0;
  for (int32_t y = 0; y < 10; ++y) {
    for (int32_t x = 0; x < 20; ++x) {
      const auto in = PixelBytes(*image, x, y);
      const auto out = PixelBytes(*codec.writtenImage, x, y);
      EXPECT_EQ(out[4], in[4]);
      if (in[4] == 0) continue;
      const uint16_t rgb16[3] = {uint16_t(in[2] * 257), uint16_t(in[1] * 257), uint16_t(in[0] * 257)};
      uint16_t cmyk16[4] = {};
      cmsDoTransform(direct, rgb16, cmyk16, 1);
      for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[i], cmyk16[i] >> 8, 2) << x << "," << y << " channel " << i;
      ++converted;
    }
  }
  EXPECT_GT(converted, 100);
  cmsDeleteTransform(direct);
  cmsCloseProfile(rgb);
  cmsCloseProfile(cmyk);
}

TEST_F(ImageFileTest, ProfileOfTheOutputsColourSpaceIsEmbeddedOnlyOnRequest) {
  IccTestProfiles profiles;
  auto image = MakePattern(QVVOffscreen::kFourChannel, 1, 20, 10, 20);
  auto management = std::make_shared<QVColorManagement>();
  management->SetSourceProfile(profiles.srgb);
  management->SetDestinationProfile(profiles.cmyk);
  RecordingCodec codec;
  QVString profile;
  ASSERT_EQ(1, WriteThrough(codec, image, 0x21, 1, 8, management, true, &profile));
  EXPECT_TRUE(IsPathEqual(profiles.srgb, profile));  // the second profile is CMYK: the first suits
  profile = QVString();
  ASSERT_EQ(1, WriteThrough(codec, image, 0x21, 1, 8, management, false, &profile));
  EXPECT_EQ(0, profile.GetLength());
  // A second profile that does not exist embeds nothing, even when the first suits.
  management->SetDestinationProfile(m_folder.Path("missing.icc"));
  ASSERT_EQ(1, WriteThrough(codec, image, 0x21, 1, 8, management, true, &profile));
  EXPECT_EQ(0, profile.GetLength());
}

// A mask saved where the codec has no one-channel kind is written as its lightness M - v
// with full alpha; the independent decoder reads the file.
TEST_F(ImageFileTest, MaskIsSavedInvertedWithFullAlpha) {
  for (const int32_t bytes : {1, 2}) {
    auto mask = MakePattern(QVVOffscreen::kSingleChannel, bytes, 30, 20, 30);
    for (const int32_t format : {0x10, 0x20, 0x01}) {
      ASSERT_EQ(1, SaveImageFile(m_folder.Path("mask.png"), mask, format, 1, 72.0, 0));
      const std::string raw = m_folder.System("mask.raw").string();
      std::istringstream header(RunTool("zlib '" + m_folder.System("mask.png").string() + "' '" + raw + "'"));
      int32_t width = 0, height = 0, depth = 0, colorType = -1;
      header >> width >> height >> depth >> colorType;
      EXPECT_EQ(format == 0x20 ? 2 : 0, colorType);
      const std::string samples = ReadBytes(raw);
      const size_t perPixel = format == 0x20 ? 3 : 1;
      PixelProbe probe(*mask);
      for (int32_t y = 0; y < 20; ++y) {
        for (int32_t x = 0; x < 30; ++x) {
          const uint32_t v = probe.Alpha(x, y);
          const uint32_t want = bytes == 1 ? 255 - v : (65535 - v) / 257;
          for (size_t k = 0; k < perPixel; ++k)
            ASSERT_EQ(want, static_cast<uint8_t>(samples[(static_cast<size_t>(y) * 30 + x) * perPixel + k]))
                << bytes << " " << format << " " << x << "," << y;
        }
      }
    }
  }
}

TEST_F(ImageFileTest, OneChannelConversionScalesTheLightness) {
  struct SCase {
    int32_t from, to, format;
    uint32_t ink, lightness;
  };
  for (const SCase c : {SCase{1, 1, 0x11, 200, 55}, SCase{1, 2, 0x21, 200, 55 * 257},
                        SCase{2, 1, 0x11, 1000, 251}, SCase{2, 2, 0x21, 1000, 64535}}) {
    auto mask = QVVOffscreen::CreateShared();
    mask->Create(300, 10, c.from, QVVOffscreen::kSingleChannel);
    PokePixel(*mask, 3, 4, c.ink, {});
    auto image = ConvertOneChannelToImage(*mask, c.format, c.to);
    ASSERT_TRUE(image);
    EXPECT_EQ(c.format, image->GetPixelFormat());
    EXPECT_EQ(c.to, image->GetChannelBytes());
    PixelProbe probe(*image);
    EXPECT_EQ(c.lightness, probe.Image(3, 4, 0));
    EXPECT_EQ(c.to == 1 ? 0xFFu : 0xFFFFu, probe.Alpha(3, 4));
    if (c.format == 0x21) {
      EXPECT_EQ(c.lightness, probe.Image(3, 4, 1));
      EXPECT_EQ(c.lightness, probe.Image(3, 4, 2));
    }
    EXPECT_FALSE(image->HasBlockMemory(1));  // the mask never wrote there
  }
}

TEST(ImagePixelConversion, CompositeOverWhiteAndPackBits) {
  const uint8_t colour[] = {0, 0, 10, 200, 255};
  const uint8_t alpha[] = {128, 0, 255, 100, 1};
  uint8_t out[5];
  CompositeOverWhite(out, colour, alpha, 5);
  EXPECT_EQ(127, out[0]);
  EXPECT_EQ(255, out[1]);
  EXPECT_EQ(10, out[2]);
  EXPECT_EQ(200 * 100 / 255 + 155, out[3]);
  EXPECT_EQ(255 * 1 / 255 + 254, out[4]);
  const uint8_t bytes[] = {0x80, 0x7F, 0xFF, 0, 0, 0, 0, 0x90, 0xC0, 0x10};
  uint8_t packed[3] = {0xAA, 0xAA, 0xAA};
  PackBitsMsb(packed, bytes, 10);
  EXPECT_EQ(0xA1, packed[0]);
  EXPECT_EQ(0x80, packed[1]);
  EXPECT_EQ(0xAA, packed[2]);  // (10 + 7) / 8 bytes written
}

TEST_F(ImageFileTest, FailedSaveLeavesTheOldFileAndNoSiblings) {
  m_folder.Write("keep.png", "old bytes, kept exactly");
  auto empty = QVVOffscreen::CreateShared();
  EXPECT_EQ(0, SaveImageFile(m_folder.Path("keep.png"), empty, 0x21, 1, 72.0, 0));
  RecordingCodec codec;
  codec.throws = true;
  auto parameter = codec.CreateParameter();
  auto image = MakePattern(QVVOffscreen::kFourChannel, 1, 20, 10, 20);
  EXPECT_EQ(0, QVImageFile::SaveToPath(codec, *parameter, m_folder.Path("keep.png"), image, 0x21, 1, 8, 72.0,
                                       0, false));
  codec.throws = false;
  codec.result = false;
  EXPECT_EQ(0, QVImageFile::SaveToPath(codec, *parameter, m_folder.Path("keep.png"), image, 0x21, 1, 8, 72.0,
                                       0, false));
  EXPECT_EQ(0, SaveImageFile(m_folder.Path("no-folder\\x.png"), image, 0x21, 1, 72.0, 0));
  EXPECT_EQ("old bytes, kept exactly", m_folder.Read("keep.png"));
  int32_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(m_folder.System())) {
    ++entries;
    EXPECT_EQ("keep.png", entry.path().filename().string());
  }
  EXPECT_EQ(1, entries);
  ASSERT_EQ(1, SaveImageFile(m_folder.Path("keep.png"), image, 0x21, 1, 72.0, 0));
  EXPECT_EQ("\x89PNG", m_folder.Read("keep.png").substr(0, 4));
}

// Codecs that need a named file get a reserved "Image" file in the temporary folder,
// which is gone after the call whatever happened.
class TemporaryFolder : public ImageFileTest {
 protected:
  void SetUp() override {
    ImageFileTest::SetUp();
    const char* old = std::getenv("TMPDIR");
    m_oldTmp = old ? old : "";
    m_hadTmp = old != nullptr;
    std::filesystem::create_directory(m_folder.System("tmp"));
    setenv("TMPDIR", m_folder.System("tmp").c_str(), 1);
  }
  void TearDown() override {
    if (m_hadTmp)
      setenv("TMPDIR", m_oldTmp.c_str(), 1);
    else
      unsetenv("TMPDIR");
    ImageFileTest::TearDown();
  }
  bool TemporaryFolderIsEmpty() const { return std::filesystem::is_empty(m_folder.System("tmp")); }

  std::string m_oldTmp;
  bool m_hadTmp = false;
};

TEST_F(TemporaryFolder, SaveToStreamThroughANamedFileRemovesIt) {
  RecordingCodec codec;
  codec.needsFile = 1;
  auto image = MakePattern(QVVOffscreen::kFourChannel, 1, 20, 10, 20);
  auto out = std::make_shared<QVDataStream>();
  int32_t length = -1;
  {
    QVExportStream stream(out);
    auto parameter = codec.CreateParameter();
    ASSERT_EQ(1, QVImageFile::SaveToStream(codec, *parameter, stream, 0, image, 0x21, 1, 8, 72.0, 0, false,
                                           length));
  }
  EXPECT_TRUE(codec.pathExisted);
  QVString name;
  GetFileNameFromPath(name, codec.writtenPath);
  EXPECT_TRUE(IsUniqueVariantName(codec.writtenPath, QVString("Image"))) << QuivaneFileTests::Utf8(name);
  EXPECT_EQ(7, length);
  ASSERT_EQ(7, out->GetLength());
  EXPECT_EQ(0, std::memcmp("written", out->GetBuffer(), 7));
  EXPECT_TRUE(TemporaryFolderIsEmpty());

  codec.result = false;
  {
    QVExportStream stream(out);
    auto parameter = codec.CreateParameter();
    EXPECT_EQ(0, QVImageFile::SaveToStream(codec, *parameter, stream, 0, image, 0x21, 1, 8, 72.0, 0, false,
                                           length));
  }
  EXPECT_TRUE(TemporaryFolderIsEmpty());
  codec.throws = true;
  {
    QVExportStream stream(out);
    auto parameter = codec.CreateParameter();
    EXPECT_THROW(
        QVImageFile::SaveToStream(codec, *parameter, stream, 0, image, 0x21, 1, 8, 72.0, 0, false, length),
        std::runtime_error);
  }
  EXPECT_TRUE(TemporaryFolderIsEmpty());
}

TEST(ImageFormat, ExtensionsAndFormatIdentifiers) {
  // Letter case folds, A-Z with a-z and full-width A-Z with full-width a-z; width never
  // folds, so full-width letters name no extension.
  const char16_t fullWidth[] = {0xFF30, 0xFF2E, 0xFF27, 0};
  for (const QVString& yes : {QVString("png"), QVString("PNG"), QVString("pNg")})
    EXPECT_TRUE(QVPng::IsPngExtension(yes) && IsImageFileExtension(yes));
  for (const QVString& no :
       {QVString("png "), QVString("pn"), QVString(""), QVString("xyz"), QVString(fullWidth)})
    EXPECT_FALSE(QVPng::IsPngExtension(no) || IsImageFileExtension(no));
  EXPECT_TRUE(dynamic_cast<QVPng*>(CreateImageFileByExtension(QVString("Png")).get()) != nullptr);
  EXPECT_TRUE(dynamic_cast<QVPngParameter*>(CreateImageFileParameters(QVString("png")).get()) != nullptr);
  EXPECT_FALSE(CreateImageFileByExtension(QVString("gif")));

  EXPECT_TRUE(
      QVString::IsEqual(QVString("56E91E63-0B6E-4367-B799-E21514EFB1BF"), GetImageFormatID(QVString("DIB"))));
  EXPECT_TRUE(QVString::IsEqual(QVString("ECC5EEA0-915A-47BB-9D8B-0F4D44847FFF"),
                                GetImageFormatID(QVString("Print"))));
  EXPECT_TRUE(QVString::IsEqual(QVString("B386C7E5-C44F-4303-B57F-80F556B56A8F"),
                                GetImageFormatID(QVString("jpeg"))));
  EXPECT_EQ(0, GetImageFormatID(QVString("")).GetLength());
  QVString out("unchanged");
  EXPECT_FALSE(FindImageFormatID(out, QVString("gif")));
  EXPECT_TRUE(QVString::IsEqual(QVString("unchanged"), out));
  EXPECT_TRUE(FindImageFormatID(out, QVString("tga")));
  EXPECT_TRUE(QVString::IsEqual(QVString("866A6983-216B-42F4-904C-80BB270AB12F"), out));
}

TEST(ImageFormat, ProgressStepsAndAParameterWithoutProgress) {
  QVPng codec;
  EXPECT_EQ(0, codec.GetProgressSteps(nullptr));
  EXPECT_EQ(4, GetImageFileStepCount(QVString("png"), 257, 257));
  EXPECT_EQ(1, GetImageFileStepCount(QVString("png"), 256, -256));
  EXPECT_EQ(0, GetImageFileStepCount(QVString("png"), 256, 0));
  EXPECT_EQ(0, GetImageFileStepCount(QVString("gif"), 256, 256));
  QVPngParameter parameter;
  EXPECT_EQ(QVPngParameter::kFilterSub, parameter.GetFilter());
  EXPECT_EQ(0x10, parameter.GetFilterFlag());
  parameter.SetFilter(4);
  EXPECT_EQ(0x80, parameter.GetFilterFlag());
  parameter.SetFilter(9);
  EXPECT_EQ(0x08, parameter.GetFilterFlag());
  EXPECT_TRUE(parameter.StepProgress());
  EXPECT_EQ(0, parameter.GetProgressLimit());
  EXPECT_FALSE(parameter.IsStopRequested());
}

// A stop request ends the read after the block it came with; the read still succeeds.
TEST_F(ImageFileTest, StopRequestEndsTheReadButKeepsTheImage) {
  auto image = MakePattern(QVVOffscreen::kFourChannel, 1, 600, 300, 600);
  ASSERT_EQ(1, SaveImageFile(m_folder.Path("big.png"), image, 0x21, 1, 72.0, 0));
  auto progress = std::make_shared<StoppingProgress>(2);
  QVString profile;
  double resolution = 0;
  auto loaded = LoadImageFile(m_folder.Path("big.png"), false, 0, false, 0, 0, false, false, profile,
                              resolution, progress);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(6, progress->GetLimit());
  EXPECT_EQ(2, progress->GetPosition());
  EXPECT_TRUE(loaded->HasBlockMemory(1));
  EXPECT_FALSE(loaded->HasBlockMemory(2));
}

TEST_F(ImageFileTest, HeaderSizeSignAndFourChannelRefusal) {
  RecordingCodec codec;
  codec.hasHeader = true;
  codec.headerWidth = 3;
  codec.headerHeight = -2;  // rows stored top first
  codec.headerKind = 0x20;
  codec.headerResolution = 300.04;
  auto parameter = codec.CreateParameter();
  double resolution = 0;
  auto image = QVImageFile::Read(codec, *parameter, false, 0, false, 0, 0, false, false, resolution);
  ASSERT_TRUE(image);
  EXPECT_EQ(3u, image->GetWidth());
  EXPECT_EQ(2u, image->GetHeight());
  EXPECT_EQ(0x21, codec.readFormat);
  EXPECT_EQ(300.0, resolution);
  codec.headerKind = 0x40;
  codec.readFormat = -1;
  EXPECT_FALSE(QVImageFile::Read(codec, *parameter, false, 0, false, 0, 0, false, false, resolution));
  EXPECT_EQ(-1, codec.readFormat);  // refused before any offscreen was made
  image = QVImageFile::Read(codec, *parameter, false, 0, false, 0, 0, true, false, resolution);
  ASSERT_TRUE(image);
  EXPECT_EQ(0x41, image->GetPixelFormat());
  // Converted on request: colour at two bytes.
  codec.headerKind = 0x11;
  image = QVImageFile::Read(codec, *parameter, true, 0x21, true, 2, 0, false, false, resolution);
  ASSERT_TRUE(image);
  EXPECT_EQ(0x21, image->GetPixelFormat());
  EXPECT_EQ(2, image->GetChannelBytes());
}

// A stop request ends the filling of rows after the block it came with; what is left is
// written as zero bytes and the save still succeeds.
TEST_F(ImageFileTest, StopRequestWritesTheRestAsZeroBytes) {
  auto image = MakePattern(QVVOffscreen::kFourChannel, 1, 600, 300, 600);
  auto progress = std::make_shared<StoppingProgress>(1);
  ASSERT_EQ(1, SaveImageFileWithParameters(m_folder.Path("stop.png"), image, 0x21, 1, 72.0, 0, false, nullptr,
                                           progress));
  EXPECT_EQ(6, progress->GetLimit());
  const std::string raw = m_folder.System("stop.raw").string();
  RunTool("zlib '" + m_folder.System("stop.png").string() + "' '" + raw + "'");
  const std::string samples = ReadBytes(raw);
  ASSERT_EQ(size_t{600} * 300 * 4, samples.size());
  const auto at = [&](int32_t x, int32_t y) {
    return samples.substr((static_cast<size_t>(y) * 600 + x) * 4, 4);
  };
  PixelProbe probe(*image);
  const uint32_t alpha = probe.Alpha(10, 20);
  ASSERT_NE(0u, alpha);
  EXPECT_EQ(std::string({static_cast<char>(probe.Image(10, 20, 2)), static_cast<char>(probe.Image(10, 20, 1)),
                         static_cast<char>(probe.Image(10, 20, 0)), static_cast<char>(alpha)}),
            at(10, 20));
  EXPECT_EQ(std::string(4, '\0'), at(300, 20));  // second block of the first band
  EXPECT_EQ(std::string(4, '\0'), at(10, 280));  // second band
}

}  // namespace
}  // namespace Quivane
