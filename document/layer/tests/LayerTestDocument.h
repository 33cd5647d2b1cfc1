#pragma once

#include <memory>

#include "db/QVElementScheme.h"
#include "db/QVElementSchemeArray.h"
#include "db/tests/ElementTestDocument.h"
#include "document/layer/QVLayer.h"
#include "raster/QVVOffscreenStorage.h"
#include "raster/layerparams/QVProjectParameterManager.h"
#include "raster/tests/OffscreenTestSupport.h"

namespace Quivane::Testing {

// A project and a canvas with the schemes of a native document, the layers' among them.
class LayerDocumentTest : public SwapMemoryTest {
 protected:
  void SetUp() override {
    SwapMemoryTest::SetUp();
    QVProjectParameterManager::Create();
    schemes->FindOrCreate(QVString("Project"), 0x1);
    const auto canvasScheme = schemes->FindOrCreate(QVString("Canvas"), 0x2);
    canvasScheme->SetOwnerFlags(0x1);
    QVVOffscreenStorage::DefineSchemes(*schemes);
    layerScheme = QVLayer::RegisterScheme(schemes);
    canvas = TestElement::Create(canvasScheme, nullptr, 1);
  }

  void TearDown() override {
    QVProjectParameterManager::Destroy();
    SwapMemoryTest::TearDown();
  }

  // A folder holding `children` in order (index 0 at the bottom).
  QVLayer::Pointer Folder(std::initializer_list<QVLayer::Pointer> children) {
    QVLayer::Pointer folder = QVLayer::CreateFolder(canvas, 0, 0, 1);
    for (const QVLayer::Pointer& child : children) folder->AppendChild(child);
    return folder;
  }
  QVLayer::Pointer Leaf() { return QVLayer::Create(canvas); }

  std::shared_ptr<QVElementSchemeArray> schemes = QVElementSchemeArray::Create();
  std::shared_ptr<QVElementScheme> layerScheme;
  std::shared_ptr<TestElement> canvas;
};

}  // namespace Quivane::Testing
