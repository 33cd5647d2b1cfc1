#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/QVDB.h"
#include "db/QVElementScheme.h"
#include "db/QVElementSchemeArray.h"
#include "db/images/PreviewImageRows.h"
#include "db/images/QVCanvasPreview.h"
#include "db/images/tests/StoredImageTestSupport.h"
#include "document/QVCanvasImageSource.h"
#include "foundation/QVData.h"
#include "imagefile/RenderCanvasForExport.h"

namespace Quivane {
namespace {

using Testing::RunSQLiteShell;

// A canvas of a given size whose picture is the test pattern of its seed.
class TestCanvas : public QVCanvasImageSource {
 public:
  static std::shared_ptr<TestCanvas> Create(int32_t id, int32_t width, int32_t height,
                                            std::shared_ptr<QVElementSchemeArray> schemes = nullptr) {
    std::shared_ptr<TestCanvas> canvas(new TestCanvas(id, width, height, std::move(schemes)));
    canvas->m_self = canvas;
    return canvas;
  }
  std::shared_ptr<QVElement> GetSharedThis() override { return m_self.lock(); }
  int32_t GetWidthPixels() const override { return width; }
  int32_t GetHeightPixels() const override { return height; }
  std::shared_ptr<QVElementSchemeArray> GetDocumentSchemes() const override { return m_schemes; }

  int32_t width;
  int32_t height;
  int32_t seed = 0;

 private:
  TestCanvas(int32_t id, int32_t w, int32_t h, std::shared_ptr<QVElementSchemeArray> schemes)
      : QVCanvasImageSource(nullptr, nullptr, id), width(w), height(h), m_schemes(std::move(schemes)) {}

  std::weak_ptr<TestCanvas> m_self;
  std::shared_ptr<QVElementSchemeArray> m_schemes;
};

struct SRenderRequest {
  int32_t width, height, flag;
  bool operator==(const SRenderRequest&) const = default;
};

// Installs a renderer that records what it was asked and draws the canvas's pattern at the
// canvas size, reduced to fit the box when larger.
class CanvasPreviewTest : public Testing::StoredImageTest {
 protected:
  enum class ERender { kDraw, kNothing, kThrow };

  void SetUp() override {
    StoredImageTest::SetUp();
    SetCanvasExportRenderer([this](QVCanvasImageSource& canvas, int32_t width, int32_t height, int32_t flag) {
      m_requests.push_back({width, height, flag});
      if (m_render == ERender::kThrow) throw std::runtime_error("render failed");
      if (m_render == ERender::kNothing) return QVVOffscreen::Pointer();
      const auto& test = static_cast<TestCanvas&>(canvas);
      const int32_t longer = std::max(test.width, test.height);
      const int32_t box = std::min(width, height);
      const int32_t w = longer <= box ? test.width : test.width * box / longer;
      const int32_t h = longer <= box ? test.height : test.height * box / longer;
      return MakePattern(w, h, test.seed);
    });
    m_path = m_folder.File("doc.sqlite");
  }
  void TearDown() override {
    SetCanvasExportRenderer(nullptr);
    StoredImageTest::TearDown();
  }

  void Update(const std::shared_ptr<QVCanvasImageSource>& canvas) {
    QVDB db;
    db.Open(QVDB::kSQLiteDriverTag, QVString(m_path.c_str()), false);
    UpdateCanvasPreview(db, canvas);
    db.Close();
  }
  std::string Query(const std::string& sql) const { return RunSQLiteShell(m_path, sql); }

  std::vector<SRenderRequest> m_requests;
  ERender m_render = ERender::kDraw;
  std::string m_path;
};

TEST_F(CanvasPreviewTest, ALargeCanvasIsStoredAsAPngAtMost1000Wide) {
  Update(TestCanvas::Create(5, 4000, 2000));
  EXPECT_EQ((std::vector<SRenderRequest>{{1000, 1000, 1}}), m_requests);
  EXPECT_EQ("1|5|1|1000|500\n",
            Query("SELECT MainId, CanvasId, ImageType, ImageWidth, ImageHeight FROM CanvasPreview;"));
  EXPECT_EQ("integer|integer|integer|integer|integer|blob\n",
            Query("SELECT typeof(MainId), typeof(CanvasId), typeof(ImageType), typeof(ImageWidth), "
                  "typeof(ImageHeight), typeof(ImageData) FROM CanvasPreview;"));
  std::string pixels;
  EXPECT_EQ("RGBA 1000 500\n", DecodeStoredPng(m_path, "SELECT ImageData FROM CanvasPreview", pixels));
  EXPECT_TRUE(pixels == PatternBytes(1000, 500, 0));
}

// The box is the longer canvas side up to 1000; the outputs are the rendered image's size.
TEST_F(CanvasPreviewTest, TheRenderBoxIsTheLongerSideUpTo1000) {
  struct SCase {
    int32_t width, height, box, renderedWidth, renderedHeight;
  };
  const SCase cases[] = {
      {600, 400, 600, 600, 400}, {400, 600, 600, 400, 600},     {1000, 1000, 1000, 1000, 1000},
      {1001, 10, 1000, 1000, 9}, {4000, 2000, 1000, 1000, 500}, {1, 1, 1, 1, 1},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    m_requests.clear();
    const auto canvas = TestCanvas::Create(1, c.width, c.height);
    int32_t width = -1, height = -1;
    QVData bytes;
    ASSERT_EQ(1, QVCanvasPreview::MakeImage(*canvas, width, height, bytes));
    EXPECT_EQ((std::vector<SRenderRequest>{{c.box, c.box, 1}}), m_requests);
    EXPECT_EQ(c.renderedWidth, width);
    EXPECT_EQ(c.renderedHeight, height);
    EXPECT_LT(0, bytes.GetSize());
  }
}

TEST_F(CanvasPreviewTest, ASmallCanvasIsStoredAtItsOwnSize) {
  Update(TestCanvas::Create(2, 600, 400));
  EXPECT_EQ("600|400\n", Query("SELECT ImageWidth, ImageHeight FROM CanvasPreview;"));
  std::string pixels;
  EXPECT_EQ("RGBA 600 400\n", DecodeStoredPng(m_path, "SELECT ImageData FROM CanvasPreview", pixels));
  EXPECT_TRUE(pixels == PatternBytes(600, 400, 0));
}

TEST_F(CanvasPreviewTest, ASecondPreviewUpdatesTheSameRowAndLeavesItsKeys) {
  const auto canvas = TestCanvas::Create(5, 300, 200);
  Update(canvas);
  // Keys changed behind the writer's back show that the update does not write them again.
  Query("UPDATE CanvasPreview SET MainId = 7;");
  canvas->width = 120;
  canvas->height = 90;
  canvas->seed = 1;
  Update(canvas);
  EXPECT_EQ("1|7|5|1|120|90\n",
            Query("SELECT _QV_ID, MainId, CanvasId, ImageType, ImageWidth, ImageHeight FROM CanvasPreview;"));
  std::string pixels;
  EXPECT_EQ("RGBA 120 90\n", DecodeStoredPng(m_path, "SELECT ImageData FROM CanvasPreview", pixels));
  EXPECT_TRUE(pixels == PatternBytes(120, 90, 1));

  // Another canvas, and another image type of the same canvas, have rows of their own.
  Update(TestCanvas::Create(6, 50, 40));
  QVDB db;
  db.Open(QVDB::kSQLiteDriverTag, QVString(m_path.c_str()), false);
  const QVData other("other", 5);
  WriteCanvasPreview(db, canvas, 2, 3, 4, other);
  db.Close();
  EXPECT_EQ("7|5|1|120\n1|6|1|50\n1|5|2|3\n",
            Query("SELECT MainId, CanvasId, ImageType, ImageWidth FROM CanvasPreview ORDER BY _QV_ID;"));
}

TEST_F(CanvasPreviewTest, APreviewTakesTheDocumentsSchemeWhenItHasOne) {
  const auto schemes = QVElementSchemeArray::Create();
  const auto scheme = schemes->FindOrCreate(QVString(u"CanvasPreview"), 0);
  const auto canvas = TestCanvas::Create(3, 10, 10, schemes);
  const auto preview = QVCanvasPreview::Create(canvas);
  EXPECT_EQ(scheme, preview->GetScheme());
  EXPECT_EQ(canvas, preview->GetModel());
  EXPECT_EQ(1, preview->GetIndex());
  EXPECT_EQ(preview, preview->GetSharedThis());
}

TEST_F(CanvasPreviewTest, ACanvasWithoutADocumentSchemeStillGetsItsRow) {
  const std::shared_ptr<QVElementSchemeArray> arrays[] = {nullptr, QVElementSchemeArray::Create()};
  int32_t id = 1;
  for (const auto& schemes : arrays) {
    const auto canvas = TestCanvas::Create(id++, 10, 10, schemes);
    const auto preview = QVCanvasPreview::Create(canvas);
    EXPECT_FALSE(preview->GetScheme());
    EXPECT_EQ(canvas, preview->GetModel());
    EXPECT_EQ(1, preview->GetIndex());
    Update(canvas);
  }
  EXPECT_EQ("1|1|10\n1|2|10\n",
            Query("SELECT MainId, CanvasId, ImageWidth FROM CanvasPreview ORDER BY _QV_ID;"));
}

TEST_F(CanvasPreviewTest, NoRowWithoutAPictureOrAValidCanvasId) {
  struct SCase {
    const char* name;
    int32_t id;
    ERender render;
  };
  const SCase cases[] = {
      {"canvas id 0", 0, ERender::kDraw},
      {"negative canvas id", -3, ERender::kDraw},
      {"nothing to render", 4, ERender::kNothing},
      {"rendering fails", 4, ERender::kThrow},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    m_render = c.render;
    Update(TestCanvas::Create(c.id, 30, 20));
    EXPECT_EQ("0\n", Query("SELECT count(*) FROM CanvasPreview;"));
  }
  QVDB db;
  db.Open(QVDB::kSQLiteDriverTag, QVString(m_path.c_str()), false);
  WriteCanvasPreview(db, TestCanvas::Create(4, 30, 20), 1, 30, 20, QVData());
  UpdateCanvasPreview(db, nullptr);
  db.Close();
  EXPECT_EQ("0\n", Query("SELECT count(*) FROM CanvasPreview;"));
}

// Nothing to render leaves the outputs as they were and counts as success; an exception
// is caught and reported.
TEST_F(CanvasPreviewTest, MakingAPreviewReportsOnlyExceptions) {
  const auto canvas = TestCanvas::Create(1, 30, 20);
  int32_t width = -1, height = -2;
  QVData bytes("kept", 4);
  m_render = ERender::kNothing;
  EXPECT_EQ(1, QVCanvasPreview::MakeImage(*canvas, width, height, bytes));
  m_render = ERender::kThrow;
  EXPECT_EQ(0, QVCanvasPreview::MakeImage(*canvas, width, height, bytes));
  SetCanvasExportRenderer(nullptr);
  EXPECT_EQ(1, QVCanvasPreview::MakeImage(*canvas, width, height, bytes));
  EXPECT_EQ(-1, width);
  EXPECT_EQ(-2, height);
  EXPECT_EQ(std::string("kept"), std::string(reinterpret_cast<const char*>(bytes.GetBuffer()), 4));
}

}  // namespace
}  // namespace Quivane
