#include <gtest/gtest.h>

#include "appcore/application/QVShelf.h"
#include "appcore/application/QVShelfT.h"

namespace Quivane {
namespace {

// Counts its closes; a model that takes itself off the shelf while closing, as a document
// model whose last view goes does, when given a shelf.
class ClosingModel : public QVModel {
 public:
  void AttachController(const std::shared_ptr<QVController>&) override {}
  void DetachController(const std::shared_ptr<QVController>&) override {}
  void Close() override {
    ++closes;
    if (shelf) shelf->Take(self.lock());
  }
  int closes = 0;
  QVShelf* shelf = nullptr;
  std::weak_ptr<ClosingModel> self;
};

TEST(QVShelfTest, PutAndTakeAnswerOneThenZero) {
  auto registry = std::make_shared<QVBibliography>();
  QVShelf shelf(registry);
  auto model = std::make_shared<ClosingModel>();
  EXPECT_EQ(shelf.Put(model), 1);
  EXPECT_EQ(shelf.Put(model), 0);
  EXPECT_EQ(registry->GetCount(), 1u);
  EXPECT_EQ(shelf.Take(model), 1);
  EXPECT_EQ(shelf.Take(model), 0);
  EXPECT_EQ(registry->GetCount(), 0u);
  EXPECT_EQ(shelf.Put(nullptr), 0);
  EXPECT_EQ(shelf.Take(nullptr), 0);
  EXPECT_EQ(registry->Put(nullptr), 0);
  EXPECT_EQ(registry->GetCount(), 0u);
}

TEST(QVShelfTest, ShelfOutlivingItsRegistryAnswersZero) {
  auto registry = std::make_shared<QVBibliography>();
  QVShelf shelf(registry);
  auto model = std::make_shared<ClosingModel>();
  ASSERT_EQ(shelf.Put(model), 1);
  registry.reset();
  EXPECT_EQ(shelf.GetRegistry(), nullptr);
  EXPECT_EQ(model.use_count(), 1);  // the registry let it go
  EXPECT_EQ(shelf.Put(model), 0);
  EXPECT_EQ(shelf.Take(model), 0);
}

TEST(QVShelfTest, ReleaseAllClosesEveryShelvedModelOnceAndLetsThemGo) {
  auto registry = std::make_shared<QVBibliography>();
  QVShelf shelf(registry);
  std::vector<std::weak_ptr<ClosingModel>> watched;
  for (int i = 0; i < 4; ++i) {
    auto model = std::make_shared<ClosingModel>();
    model->self = model;
    if (i == 2) model->shelf = &shelf;  // this one takes itself off while closing
    ASSERT_EQ(shelf.Put(model), 1);
    watched.push_back(model);
  }
  std::vector<std::shared_ptr<ClosingModel>> closed;
  for (const auto& model : watched) closed.push_back(model.lock());
  registry->ReleaseAll();
  EXPECT_EQ(registry->GetCount(), 0u);
  for (const auto& model : closed) EXPECT_EQ(model->closes, 1);
  closed.clear();
  for (const auto& model : watched) EXPECT_TRUE(model.expired());
}

TEST(QVShelfTest, TypedShelfListsWhatItPut) {
  auto registry = std::make_shared<QVBibliography>();
  QVShelfT<ClosingModel> shelf(registry);
  QVShelf other(registry);
  auto first = std::make_shared<ClosingModel>();
  auto second = std::make_shared<ClosingModel>();
  ASSERT_EQ(other.Put(second), 1);
  EXPECT_EQ(shelf.Put(first), 1);
  EXPECT_EQ(shelf.Put(second), 0);  // another shelf put it already
  EXPECT_EQ(shelf.GetModels(), std::vector<std::shared_ptr<ClosingModel>>{first});
  EXPECT_EQ(shelf.Take(first), 1);
  EXPECT_TRUE(shelf.GetModels().empty());
  EXPECT_TRUE(registry->Contains(second));

  QVGalleryShelf galleries(registry);  // needs no gallery model to be made
  EXPECT_TRUE(galleries.GetModels().empty());
  EXPECT_EQ(galleries.GetRegistry(), registry);
}

}  // namespace
}  // namespace Quivane
