#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "db/QVDB.h"
#include "db/QVElement.h"
#include "db/QVElementScheme.h"
#include "db/QVElementSchemeArray.h"
#include "db/tests/DBTestFolder.h"

namespace Quivane::Testing {

// An element kind as the document model would write one: a weak self reference and a count
// of the locks that unknown data applied to it.
class TestElement : public QVElement {
 public:
  static std::shared_ptr<TestElement> Create(const std::shared_ptr<QVElementScheme>& scheme,
                                             const std::shared_ptr<QVElement>& owner, int32_t index) {
    std::shared_ptr<TestElement> element(new TestElement(scheme, owner, index));
    element->m_self = element;
    return element;
  }
  std::shared_ptr<QVElement> GetSharedThis() override { return m_self.lock(); }
  void Lock() override { ++lockCount; }

  int lockCount = 0;

 private:
  TestElement(const std::shared_ptr<QVElementScheme>& scheme, const std::shared_ptr<QVElement>& owner,
              int32_t index)
      : QVElement(scheme, owner, index) {}

  std::weak_ptr<TestElement> m_self;
};

// A database file written by the sqlite3 program (so that the files under test come from
// code that shares nothing with the layer), with the scheme tables of a native document.
class ElementFile {
 public:
  explicit ElementFile(const std::string& path) : m_path(path) {
    Run("CREATE TABLE ElemScheme(_QV_ID INTEGER PRIMARY KEY AUTOINCREMENT, TableName TEXT, ElemType INTEGER,"
        " MaxIndex INTEGER);"
        "CREATE TABLE ParamScheme(_QV_ID INTEGER PRIMARY KEY AUTOINCREMENT, TableName TEXT, LabelName TEXT,"
        " DataType INTEGER, Flag INTEGER, OwnerType INTEGER, LockType INTEGER, LockSpecified INTEGER,"
        " LinkTable TEXT);");
  }

  void Run(const std::string& sql) const { ASSERT_EQ(RunSQLiteShell(m_path, sql), ""); }
  std::string Query(const std::string& sql) const { return RunSQLiteShell(m_path, sql); }

  void AddTable(const std::string& name, uint32_t elementType, uint32_t maxIndex,
                const std::string& columns) const {
    Run("INSERT INTO ElemScheme(TableName, ElemType, MaxIndex) VALUES('" + name + "', " +
        std::to_string(elementType) + ", " + std::to_string(maxIndex) + ");" + "CREATE TABLE " + name +
        "(_QV_ID INTEGER PRIMARY KEY AUTOINCREMENT, MainId INTEGER" + columns + ");");
  }
  void AddColumn(const std::string& table, const std::string& label, int dataType, uint32_t flag = 0,
                 uint32_t ownerType = 0, int lockType = 0, uint32_t lockSpecified = 0,
                 const std::string& linkTable = "") const {
    Run("INSERT INTO ParamScheme(TableName, LabelName, DataType, Flag, OwnerType, LockType, LockSpecified,"
        " LinkTable) VALUES('" +
        table + "', '" + label + "', " + std::to_string(dataType) + ", " + std::to_string(flag) + ", " +
        std::to_string(ownerType) + ", " + std::to_string(lockType) + ", " + std::to_string(lockSpecified) +
        ", '" + linkTable + "');");
  }

  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

// The program's declarations of a small native document: "Project" (type 1), "Canvas"
// (type 2, owned by the project), "Layer" (type 4, owned by canvas and project, with a
// declared "LayerName") and "Offscreen" (rows of layers).
struct DeclaredDocument {
  DeclaredDocument() {
    project = schemes->FindOrCreate(QVString("Project"), 0x1);
    canvas = schemes->FindOrCreate(QVString("Canvas"), 0x2);
    canvas->SetOwnerFlags(0x1);
    layer = schemes->FindOrCreate(QVString("Layer"), 0x4);
    layer->SetOwnerFlags(0x3);
    layer->AddParameter(QVString("LayerName"), 3);
    offscreen = schemes->FindOrCreate(QVString("Offscreen"), 0);
    offscreen->SetOwnerFlags(0x7);
  }

  std::shared_ptr<QVElementSchemeArray> schemes = QVElementSchemeArray::Create();
  std::shared_ptr<QVElementScheme> project, canvas, layer, offscreen;
};

}  // namespace Quivane::Testing
