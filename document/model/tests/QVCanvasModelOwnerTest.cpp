#include <gtest/gtest.h>

#include <memory>

#include "document/model/QVCanvasModelEvents.h"
#include "document/model/QVGalleryModel.h"
#include "document/model/tests/CanvasModelFixture.h"

namespace Quivane {
namespace {

// An owner whose answers the test sets; its save ends with the model's NotifySaved.
class TestGallery : public QVGalleryModel {
 public:
  bool IsPageDocument(const std::shared_ptr<QVCanvas>&) override { return pageDocument; }
  bool GetDocumentLocation(QVString& path) override {
    path = QVString("/gallery/book.vqd");
    return true;
  }
  bool CheckDocument(const std::shared_ptr<QVCanvas>& canvas) override { return canvas != nullptr; }
  bool SaveDocument(const std::shared_ptr<QVCanvasModel>& model, const SSaveArguments&,
                    int32_t& outcome) override {
    outcome = saveOutcome;
    model->NotifySaved();
    return true;
  }
  bool UpdateDocumentFile() override { return true; }
  bool ReadDocumentValue(double& value) override {
    value = 2.5;
    return true;
  }

  bool pageDocument = false;
  int32_t saveOutcome = 0;
};

class QVCanvasModelOwnerTest : public Testing::CanvasModelTest {
 protected:
  void SetUp() override {
    CanvasModelTest::SetUp();
    gallery = std::make_shared<TestGallery>();
    QVModel::InitShared(gallery);
    owned = QVCanvasModel::Create(canvas, gallery);
    ownedEvents = std::make_unique<Testing::EventLog>(*owned);
  }
  void TearDown() override {
    ownedEvents.reset();
    owned.reset();
    gallery.reset();
    CanvasModelTest::TearDown();
  }

  std::shared_ptr<TestGallery> gallery;
  QVCanvasModel::Pointer owned;
  std::unique_ptr<Testing::EventLog> ownedEvents;
};

TEST_F(QVCanvasModelOwnerTest, WithoutOwnerEveryServiceAnswersFalse) {
  QVString path;
  EXPECT_FALSE(model->GetDocumentPath(path));
  EXPECT_FALSE(model->CheckDocument());
  int32_t outcome = 7;
  EXPECT_FALSE(model->SaveDocument({}, outcome));
  EXPECT_EQ(outcome, 7);
  EXPECT_FALSE(model->UpdateDocumentFile());
  double value = 0;
  EXPECT_FALSE(model->ReadDocumentValue(value));
  EXPECT_EQ(value, 1.0);
  // An owner that went away counts as none.
  EXPECT_TRUE(owned->CheckDocument());
  gallery.reset();
  EXPECT_EQ(owned->GetOwner(), nullptr);
  EXPECT_FALSE(owned->CheckDocument());
}

TEST_F(QVCanvasModelOwnerTest, TheDocumentPathComesFromThePageOrTheOwner) {
  QVString path;
  ASSERT_TRUE(owned->GetDocumentPath(path));
  EXPECT_EQ(Testing::TextOf(path), "/gallery/book.vqd");
  gallery->pageDocument = true;
  ASSERT_TRUE(owned->GetDocumentPath(path));
  EXPECT_EQ(Testing::TextOf(path), Testing::TextOf(project->path));
  double value = 0;
  EXPECT_TRUE(owned->ReadDocumentValue(value));
  EXPECT_EQ(value, 2.5);
}

TEST_F(QVCanvasModelOwnerTest, SavingMapsTheOutcomeAndAnnouncesTheSave) {
  struct SCase {
    int32_t owner;
    int32_t mapped;
  };
  for (const SCase c : {SCase{2, 2}, SCase{3, 3}, SCase{0, 1}, SCase{4, 1}, SCase{-1, 1}}) {
    gallery->saveOutcome = c.owner;
    int32_t outcome = 0;
    EXPECT_TRUE(owned->SaveDocument({}, outcome));
    EXPECT_EQ(outcome, c.mapped) << c.owner;
  }
  ASSERT_FALSE(ownedEvents->events.empty());
  const QVEvent& saved = ownedEvents->events.front();
  EXPECT_EQ(saved.GetEventID(), DocumentSaved.GetID());
  QVString path;
  ASSERT_TRUE(saved.GetValue(static_cast<uint32_t>(PathKey.GetID()), path));
  EXPECT_EQ(Testing::TextOf(path), "/gallery/book.vqd");
  uint32_t mode = 9;
  EXPECT_TRUE(saved.GetUInt32(static_cast<uint32_t>(RequestModeKey.GetID()), mode));
  EXPECT_EQ(mode, 0u);
}

TEST_F(QVCanvasModelOwnerTest, NotifySavedReportsTheStateOnlyWhenNoLongerModified) {
  owned->NotifyModified(ink);
  ownedEvents->Clear();
  owned->NotifySaved();
  EXPECT_EQ(ownedEvents->kinds, (std::vector<int32_t>{DocumentSaved.GetID()}));
  canvas->ClearChanges();
  ownedEvents->Clear();
  owned->NotifySaved();
  EXPECT_EQ(ownedEvents->kinds, (std::vector<int32_t>{DocumentSaved.GetID(), ModifiedStateChanged.GetID()}));
}

TEST_F(QVCanvasModelOwnerTest, RequestValuesRoundTripAndMissingOnesReadAsCleared) {
  QVEvent request;
  QVCanvasModel::SetRequestModeParameter(request, 4);
  QVCanvasModel::SetPageIndexParameter(request, 12);
  QVCanvasModel::SetResultParameter(request, 3);
  QVCanvasModel::SetStateParameter(request, 2);
  request.SetValue(static_cast<uint32_t>(NameKey.GetID()), QVString("Page 3"));
  uint32_t value = 99;
  EXPECT_TRUE(QVCanvasModel::GetRequestModeParameter(request, value));
  EXPECT_EQ(value, 4u);
  EXPECT_TRUE(QVCanvasModel::GetPageIndexParameter(request, value));
  EXPECT_EQ(value, 12u);
  int32_t result = 0;
  EXPECT_TRUE(request.GetValue(static_cast<uint32_t>(ResultKey.GetID()), result));
  EXPECT_EQ(result, 3);
  EXPECT_TRUE(request.GetUInt32(static_cast<uint32_t>(StateKey.GetID()), value));
  EXPECT_EQ(value, 2u);
  QVString name;
  EXPECT_TRUE(QVCanvasModel::GetNameParameter(request, name));
  EXPECT_EQ(Testing::TextOf(name), "Page 3");
  // Missing keys clear the out values.
  value = 99;
  EXPECT_FALSE(QVCanvasModel::GetRequestFlagParameter(request, value));
  EXPECT_EQ(value, 0u);
  QVString path("left over");
  EXPECT_FALSE(QVCanvasModel::GetPathParameter(request, path));
  EXPECT_EQ(path.GetLength(), 0);
}

}  // namespace
}  // namespace Quivane
