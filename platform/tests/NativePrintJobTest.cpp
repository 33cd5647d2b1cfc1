#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/api/NativeWindow.h"
#include "platform/api/NativeWindowOperations.h"
#include "platform/headless/QVHeadlessBackEnd.h"
#include "platform/headless/QVScriptedDialogHost.h"
#include "platform/posix/NativePrintJob.h"
#include "platform/posix/PngCodec.h"
#include "raster/QVProgress.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/tests/OffscreenTestSupport.h"

using namespace Quivane;
using namespace Quivane::Legacy;
namespace fs = std::filesystem;

namespace {

class CountingProgress : public QVProgress {
 public:
  int32_t GetLimit() const override { return 0; }
  void SetLimit(int32_t) override {}
  int32_t GetPosition() const override { return m_position; }
  void SetPosition(int32_t position) override { m_position = position; }
  bool IsStopRequested() const override { return false; }

 private:
  int32_t m_position = 0;
};

std::vector<uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Width and height from the header chunk, read straight from the file's bytes.
std::pair<uint32_t, uint32_t> PngSize(const std::vector<uint8_t>& bytes) {
  auto at = [&](size_t i) {
    return static_cast<uint32_t>(bytes[i]) << 24 | bytes[i + 1] << 16 | bytes[i + 2] << 8 | bytes[i + 3];
  };
  if (bytes.size() < 24 || std::string(bytes.begin() + 12, bytes.begin() + 16) != "IHDR") return {0, 0};
  return {at(16), at(20)};
}

std::set<std::string> Files(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

class NativePrintJobTest : public SwapMemoryTest {
 protected:
  void SetUp() override {
    SwapMemoryTest::SetUp();
    QVWindowBackEnd::Install(std::make_unique<QVHeadlessBackEnd>());
    InitializeNativeWindowing();
    m_window = NativeWindowCreate(SNativeWindowCallbacks{}, 1, 0, 2, 0, nullptr, nullptr);
    char pattern[] = "/tmp/qv-print-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_folder = pattern;
    SetPrintOutput(SPrintOutput{QVString(std::u16string(m_folder.begin(), m_folder.end())), 120, 80, 300});
    QVSystemDialogHost::Install(&m_host);
    m_job = CreatePrintJob();
  }
  void TearDown() override {
    QVSystemDialogHost::Install(nullptr);
    SetPrintOutput(SPrintOutput{});
    fs::remove_all(m_folder);
    NativeWindowDelete(m_window);
    ShutdownNativeWindowing();
    QVWindowBackEnd::Install(nullptr);
    SwapMemoryTest::TearDown();
  }
  // An opaque white image larger than the page: one red pixel on the page, one beyond its
  // printable area.
  std::shared_ptr<QVVOffscreen> Page() {
    auto image = QVVOffscreen::CreateShared();
    image->SetupFourChannel(300, 200, 1);
    QVVOffscreenAccessor access(image.get());
    EXPECT_TRUE(access.BeginAll(1));
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 300; ++x) {
        EXPECT_TRUE(access.MoveTo(x, y));
        access.SetPixel(255, 255, 255, 255);
      }
    for (auto [x, y] : {std::pair{5, 6}, std::pair{150, 90}}) {
      EXPECT_TRUE(access.MoveTo(x, y));
      access.SetPixel(255, 0, 0, 255);
    }
    access.End();
    return image;
  }

  std::string m_folder;
  SNativeWindow* m_window = nullptr;
  QVScriptedDialogHost m_host;
  std::unique_ptr<SNativePrintJob> m_job;
};

}  // namespace

TEST_F(NativePrintJobTest, TenPagesWithARangePreselectItAndPrintThosePagesAtTheDeviceSize) {
  NativeWindowSetTitle(m_window, QVString(u"Chapter/1"));
  SetPrintPageCount(m_job.get(), 10);
  SetPrintFirstPage(m_job.get(), 3);
  SetPrintLastPage(m_job.get(), 5);
  m_host.QueuePrintAnswer(SPrintDialogAnswer{true, true, 3, 5, 1});
  ASSERT_EQ(BeginPrintJob(m_job.get()), 1);
  const SPrintDialogRequest& asked = m_host.GetLastPrintRequest();
  EXPECT_TRUE(asked.pageNumbers);
  EXPECT_TRUE(asked.pageRangeChosen);
  EXPECT_EQ(asked.maxPage, 10);
  EXPECT_EQ(asked.fromPage, 3);
  EXPECT_EQ(asked.toPage, 5);
  auto progress = std::make_shared<CountingProgress>();
  auto page = Page();
  for (int32_t number = GetPrintFirstPage(m_job.get()); number <= GetPrintLastPage(m_job.get()); ++number)
    EXPECT_EQ(PrintPageImage(m_job.get(), page, progress), 1);
  EndPrintJob(m_job.get());
  EXPECT_EQ(Files(m_folder), (std::set<std::string>{"Chapter1-3.png", "Chapter1-4.png", "Chapter1-5.png"}));
  const std::vector<uint8_t> bytes = ReadFile(fs::path(m_folder) / "Chapter1-4.png");
  EXPECT_EQ(PngSize(bytes), (std::pair<uint32_t, uint32_t>{120, 80}));
  std::vector<uint8_t> rgba;
  int32_t width = 0, height = 0;
  ASSERT_TRUE(
      PngCodec::DecodeRgba(QVData(bytes.data(), static_cast<int32_t>(bytes.size())), rgba, width, height));
  auto pixel = [&](int x, int y) {
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return std::vector<int>{p[0], p[1], p[2]};
  };
  EXPECT_EQ(pixel(5, 6), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(pixel(6, 6), (std::vector<int>{255, 255, 255}));
  EXPECT_EQ(pixel(119, 79), (std::vector<int>{255, 255, 255}));
  // Every visited block of the page's area counts, three pages of them.
  EXPECT_GT(progress->GetPosition(), 0);
  EXPECT_EQ(progress->GetPosition() % 3, 0);
}

TEST_F(NativePrintJobTest, TheWholeDocumentIsPreselectedAndASinglePageOffersNoNumbers) {
  SetPrintPageCount(m_job.get(), 10);
  SetPrintFirstPage(m_job.get(), 1);
  SetPrintLastPage(m_job.get(), 10);
  m_host.QueuePrintAnswer(SPrintDialogAnswer{true, false, 1, 1, 3});
  ASSERT_EQ(BeginPrintJob(m_job.get()), 1);
  EXPECT_FALSE(m_host.GetLastPrintRequest().pageRangeChosen);
  EXPECT_EQ(GetPrintFirstPage(m_job.get()), 1);
  EXPECT_EQ(GetPrintLastPage(m_job.get()), 10);

  // The next run keeps the copies chosen and, with one page, offers no page numbers.
  SetPrintPageCount(m_job.get(), 1);
  m_host.QueuePrintAnswer(SPrintDialogAnswer{true, false, 1, 1, 3});
  ASSERT_EQ(BeginPrintJob(m_job.get()), 1);
  EXPECT_FALSE(m_host.GetLastPrintRequest().pageNumbers);
  EXPECT_EQ(m_host.GetLastPrintRequest().copies, 3);
  EXPECT_EQ(PrintPageImage(m_job.get(), Page(), nullptr), 1);
  EXPECT_EQ(Files(m_folder), (std::set<std::string>{"application-1.png"}));
}

TEST_F(NativePrintJobTest, ACancelledDialogWritesNothing) {
  SetPrintPageCount(m_job.get(), 4);
  EXPECT_EQ(BeginPrintJob(m_job.get()), 0);
  EXPECT_EQ(PrintPageImage(m_job.get(), Page(), nullptr), 0);
  EXPECT_TRUE(Files(m_folder).empty());
  EXPECT_EQ(m_host.GetLog(), (std::vector<std::string>{"print"}));
}

TEST_F(NativePrintJobTest, AnExistingPageFileIsNeverReplaced) {
  NativeWindowSetTitle(m_window, QVString(u"doc"));
  const fs::path existing = fs::path(m_folder) / "doc-1.png";
  std::ofstream(existing) << "keep";
  m_host.QueuePrintAnswer(SPrintDialogAnswer{true, false, 1, 1, 1});
  ASSERT_EQ(BeginPrintJob(m_job.get()), 1);
  EXPECT_EQ(PrintPageImage(m_job.get(), Page(), nullptr), 1);
  EXPECT_EQ(Files(m_folder), (std::set<std::string>{"doc-1.png", "doc-1 (2).png"}));
  EXPECT_EQ(ReadFile(existing), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
}

TEST_F(NativePrintJobTest, FileStemsStayInsideTheFolder) {
  struct SCase {
    std::u16string title;
    std::u16string stem;
  } cases[] = {{u"../../etc/passwd", u"etcpasswd"},
               {u".hidden", u"hidden"},
               {u"a\\b\nc", u"abc"},
               {u"", u"application"},
               {u"...", u"application"},
               {std::u16string(100, u'x'), std::u16string(64, u'x')},
               {std::u16string(63, u'x') + u"\U0001F600", std::u16string(63, u'x')}};
  for (const SCase& c : cases) EXPECT_EQ(PrintFileStem(QVString(c.title)), QVString(c.stem));
}

TEST_F(NativePrintJobTest, WithoutAPrinterTheDeviceIsUnknown) {
  SetPrintOutput(SPrintOutput{});
  auto job = CreatePrintJob();
  int32_t width = 5, height = 5, resolution = 0;
  EXPECT_EQ(GetPrintDeviceSize(job.get(), width, height), 0);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  EXPECT_EQ(GetPrintResolution(job.get(), resolution), 0);
  EXPECT_EQ(resolution, 96);
  m_host.QueuePrintAnswer(SPrintDialogAnswer{true, false, 1, 1, 1});
  EXPECT_EQ(BeginPrintJob(job.get()), 0);
}
