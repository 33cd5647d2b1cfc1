#include <gtest/gtest.h>

#include "db/scratch/QVTemporaryVector.h"
#include "document/QVVectorManager.h"
#include "raster/brush/QVBrushDraw.h"
#include "raster/brush/QVBrushStyleManager.h"

namespace Quivane {
namespace {

// One program per test folder shares the process-wide set, so the life of the set is one
// test: empty before, the same objects after, styles tidied on the way out.
TEST(QVTemporaryVectorTest, GettersAreEmptyBeforeInitialiseThenGiveTheSameObjectsAndDropGoneStyles) {
  EXPECT_FALSE(QVTemporaryVector::GetBrushStyleManager());
  EXPECT_FALSE(QVTemporaryVector::GetVectorManager());
  EXPECT_FALSE(QVTemporaryVector::GetVectorDraw());
  EXPECT_FALSE(QVTemporaryVector::GetVectorManager());  // asking created nothing

  QVTemporaryVector::Initialize();
  const auto styles = QVTemporaryVector::GetBrushStyleManager();
  const auto vectors = QVTemporaryVector::GetVectorManager();
  const auto draw = QVTemporaryVector::GetVectorDraw();
  ASSERT_TRUE(styles && vectors && draw);
  QVTemporaryVector::Initialize();
  EXPECT_EQ(QVTemporaryVector::GetVectorManager(), vectors);
  EXPECT_EQ(QVTemporaryVector::GetVectorDraw(), draw);
  EXPECT_EQ(vectors->GetBrushStyleManager(), styles);
  EXPECT_EQ(vectors->GetKind(), 4);
  EXPECT_FALSE(vectors->GetLayer());

  auto kept = std::make_shared<QVBrushStyle>();
  auto gone = std::make_shared<QVBrushStyle>();
  styles->AddStyle(0, kept);
  styles->AddStyle(5, gone);
  styles->AddStyle(5, kept);
  int changes = 0;
  styles->GetChangeSignal().connect([&changes] { ++changes; });
  QVTemporaryVector::GetBrushStyleManager();
  EXPECT_EQ(changes, 0);
  gone.reset();
  EXPECT_EQ(QVTemporaryVector::GetBrushStyleManager(), styles);
  EXPECT_EQ(changes, 1);
  ASSERT_EQ(styles->GetStyles(5).size(), 1u);
  EXPECT_EQ(styles->GetStyles(5)[0].lock(), kept);
  EXPECT_EQ(styles->GetStyles(0).size(), 1u);
}

}  // namespace
}  // namespace Quivane
