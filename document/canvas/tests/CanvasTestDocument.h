#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "color/tests/ColorTestSupport.h"
#include "db/QVDB.h"
#include "db/QVDBTable.h"
#include "db/QVElementScheme.h"
#include "db/QVElementSchemeArray.h"
#include "db/tests/DBTestFolder.h"
#include "document/canvas/QVCanvas.h"
#include "document/canvas/QVCanvasNode.h"
#include "document/canvas/QVLayerManager.h"
#include "foundation/swap/QVSwapCompressedMemoryAllocator.h"
#include "raster/QVProgress.h"
#include "raster/QVVOffscreenStorage.h"
#include "raster/layerparams/QVProjectParameterManager.h"

namespace Quivane::Testing {

// The project element a canvas belongs to: it knows the document's path and counts the
// change notifications that reach it.
class TestProject : public QVElement {
 public:
  static std::shared_ptr<TestProject> Create(const std::shared_ptr<QVElementScheme>& scheme) {
    std::shared_ptr<TestProject> project(new TestProject(scheme));
    project->m_self = project;
    return project;
  }
  std::shared_ptr<QVElement> GetSharedThis() override { return m_self.lock(); }
  int QueryText(QVString& text) override {
    text = path;
    return path.GetLength() != 0 ? 1 : 0;
  }
  void NotifyModified() override { ++modified; }
  int IsLocked() override { return locked; }

  QVString path;
  int modified = 0;
  int locked = 0;

 private:
  explicit TestProject(const std::shared_ptr<QVElementScheme>& scheme) : QVElement(scheme, nullptr, 1) {}
  std::weak_ptr<TestProject> m_self;
};

class TestNode : public QVCanvasNode {
 public:
  static std::shared_ptr<TestNode> Create() {
    std::shared_ptr<TestNode> node(new TestNode());
    node->m_self = node;
    return node;
  }
  std::shared_ptr<QVElement> GetSharedThis() override { return m_self.lock(); }
  int IsLocked() override { return locked; }

  int locked = 0;

 private:
  TestNode() : QVCanvasNode(nullptr, nullptr, 1) {}
  std::weak_ptr<TestNode> m_self;
};

// A progress display that records its limit and steps and asks to stop after `stopAfter`
// steps (never when negative).
class TestProgress : public QVProgress {
 public:
  int32_t GetLimit() const override { return limit; }
  void SetLimit(int32_t value) override { limit = value; }
  int32_t GetPosition() const override { return position; }
  void SetPosition(int32_t value) override { position = value; }
  bool IsStopRequested() const override { return stopAfter >= 0 && position >= stopAfter; }

  int32_t limit = -1;
  int32_t position = 0;
  int32_t stopAfter = -1;
};

// The text of an ASCII string.
inline std::string Ascii(const QVString& text) {
  std::string ascii;
  for (int32_t i = 0; i < text.GetLength(); ++i) ascii += static_cast<char>(text.GetBuffer()[i]);
  return ascii;
}

// Output and exit status of a shell command.
inline std::string RunCommand(const std::string& command, int* status = nullptr) {
  std::string output;
  if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    const int result = pclose(pipe);
    if (status) *status = result;
  }
  return output;
}

// A native document's schemes with the canvas's, a project, a canvas node and the colour
// work folder, and a document file to save into.
class CanvasDocumentTest : public ColorTestFixture {
 protected:
  void SetUp() override {
    ColorTestFixture::SetUp();
    ASSERT_EQ(1, InitializeSwapMemory());
    QVProjectParameterManager::Create();
    projectScheme = schemes->FindOrCreate(QVString("Project"), 0x1);
    QVVOffscreenStorage::DefineSchemes(*schemes);
    canvasScheme = QVCanvas::RegisterScheme(schemes);
    project = TestProject::Create(projectScheme);
    project->path = DBTestFolder::Q(path);
    node = TestNode::Create();
  }
  void TearDown() override {
    QVProjectParameterManager::Destroy();
    TerminateSwapMemory();
    ColorTestFixture::TearDown();
  }

  QVCanvas::Pointer NewCanvas(const SLength& width, const SLength& height, double resolution,
                              int32_t channelBytes = 1) {
    QVCanvas::Pointer canvas = QVCanvas::Create(project, node);
    canvas->CreateNew(width, height, resolution, channelBytes);
    return canvas;
  }
  QVCanvas::Pointer PixelCanvas(int32_t width, int32_t height) {
    return NewCanvas({static_cast<double>(width), 0}, {static_cast<double>(height), 0}, 72.0);
  }
  // An 8 x 8 colour raster layer appended to the folder.
  QVLayer::Pointer AddLayer(const QVCanvas::Pointer& canvas, const QVLayer::Pointer& folder,
                            const char* name) {
    QVLayer::Pointer layer = QVLayer::CreateRasterLayer(canvas, 8, 8, {0, 1, 1}, 1);
    layer->SetName(QVString(name));
    folder->AppendChild(layer);
    return layer;
  }
  QVLayer::Pointer AddFolder(const QVCanvas::Pointer& canvas, const QVLayer::Pointer& parent,
                             const char* name) {
    QVLayer::Pointer folder = QVLayer::CreateFolder(canvas, 0, 0, 1);
    folder->SetName(QVString(name));
    parent->AppendChild(folder);
    return folder;
  }

  void Save(const QVCanvas::Pointer& canvas, int32_t copy = 0,
            const std::shared_ptr<QVProgress>& progress = nullptr) {
    QVDB db;
    db.Open(QVDB::kSQLiteDriverTag, DBTestFolder::Q(path), false);
    schemes->SaveSchemes(db);
    QVDBTable table;
    table.Bind(db, QVString("Canvas"));
    canvas->Write(db, table, copy, progress, 1);
    db.Close();
  }
  QVCanvas::Pointer Reopen(int32_t index, int32_t level,
                           const std::shared_ptr<QVProgress>& progress = nullptr) {
    QVDB db;
    db.Open(QVDB::kSQLiteDriverTag, DBTestFolder::Q(path), false);
    schemes->LoadSchemes(db);
    QVDBTable table;
    table.Bind(db, QVString("Canvas"));
    QVCanvas::Pointer canvas =
        QVCanvas::Open(db, table, project, node, canvasScheme, index, level, progress, 1);
    db.Close();
    return canvas;
  }
  std::string Sql(const std::string& sql) const { return RunSQLiteShell(path, sql); }

  DBTestFolder folder;
  std::string path = folder.File("pages.vqd");
  std::shared_ptr<QVElementSchemeArray> schemes = QVElementSchemeArray::Create();
  std::shared_ptr<QVElementScheme> projectScheme;
  std::shared_ptr<QVElementScheme> canvasScheme;
  std::shared_ptr<TestProject> project;
  std::shared_ptr<TestNode> node;
};

}  // namespace Quivane::Testing
