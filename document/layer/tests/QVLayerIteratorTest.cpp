#include <gtest/gtest.h>

#include <string>

#include "document/layer/QVLayerIterator.h"
#include "document/layer/tests/LayerTestDocument.h"

namespace Quivane {
namespace {

class QVLayerIteratorTest : public Testing::LayerDocumentTest {
 protected:
  QVLayer::Pointer Named(const char* name, QVLayer::Pointer layer) {
    layer->SetName(QVString(name));
    return layer;
  }
  static std::string Ascii(const QVString& text) {
    const std::u16string wide = text.ToU16String();
    return std::string(wide.begin(), wide.end());
  }
  // The names one direction yields, then whether it keeps answering false with nothing.
  static std::string Walk(QVLayerIterator iterator, bool forward) {
    std::string names;
    QVLayer::Pointer layer;
    while (forward ? iterator.Next(layer) : iterator.Prev(layer)) names += Ascii(layer->GetName()) + " ";
    const bool more = forward ? iterator.Next(layer) : iterator.Prev(layer);
    return names + (more || layer ? "again" : "end");
  }
};

TEST_F(QVLayerIteratorTest, WalksChildrenBeforeFoldersForwardAndTheReverseBackward) {
  const QVLayer::Pointer root = Named(
      "root", Folder({Named("A", Leaf()), Named("F", Folder({Named("B", Leaf()), Named("C", Leaf())}))}));
  EXPECT_EQ(Walk(QVLayerIterator(root), true), "A B C F root end");
  EXPECT_EQ(Walk(QVLayerIterator(root), false), "root F C B A end");
}

TEST_F(QVLayerIteratorTest, AnEmptyFolderIsYieldedOnceInItsPlace) {
  const QVLayer::Pointer root =
      Named("root", Folder({Named("A", Leaf()), Named("E", Folder({})), Named("B", Leaf())}));
  EXPECT_EQ(Walk(QVLayerIterator(root), true), "A E B root end");
  EXPECT_EQ(Walk(QVLayerIterator(root), false), "root B E A end");
}

TEST_F(QVLayerIteratorTest, AChildlessStartIsTheWholeWalk) {
  const QVLayer::Pointer leaf = Named("L", Leaf());
  const QVLayer::Pointer root = Named("root", Folder({leaf, Named("M", Leaf())}));
  EXPECT_EQ(Walk(QVLayerIterator(leaf), true), "L end");
  EXPECT_EQ(Walk(QVLayerIterator(leaf), false), "L end");
  EXPECT_EQ(Walk(QVLayerIterator(Named("empty", Folder({}))), true), "empty end");
}

}  // namespace
}  // namespace Quivane
