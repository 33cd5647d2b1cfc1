#include "db/QVPreferenceManager.h"

#include <algorithm>
#include <utility>

#include "db/PreferenceDatabaseFile.h"
#include "db/QVDB.h"
#include "db/QVDBException.h"
#include "foundation/QVException.h"
#include "foundation/QVFileException.h"
#include "foundation/QVFileOperations.h"
#include "foundation/QVFileSystem.h"
#include "foundation/QVTemporaryFilePath.h"

namespace Quivane {

namespace {

QVPreferenceManager* g_instance = nullptr;

std::shared_ptr<QVDB> OpenInMemory() {
  auto database = std::make_shared<QVDB>();
  database->OpenMemory(false);
  return database;
}

std::shared_ptr<QVDB> IfOpen(const std::shared_ptr<QVDB>& database) {
  return database && database->IsOpen() ? database : std::shared_ptr<QVDB>();
}

// Writes the working copy beside the file and puts it in place only once it is complete
// and committed, so a failure midway leaves the old file as it was.
void WriteFileBack(const SManageInfo& info) {
  QVTemporaryFilePath target(info.path);
  {
    QVDB file;
    OpenPreferenceDatabaseFile(file, target.GetPath());
    info.workingCopy->SaveTo(file);
    if (file.Close() == 0) throw QVDBException();
  }
  // False when the file vanished meanwhile: the copy then stays beside it, unwritten.
  if (!target.Commit()) ThrowQVFileException(201, info.path);
}

}  // namespace

void QVPreferenceManager::Initialize() {
  if (g_instance == nullptr) g_instance = new QVPreferenceManager();
}

QVPreferenceManager& QVPreferenceManager::GetInstance() {
  if (g_instance == nullptr) ThrowQVException(1);
  return *g_instance;
}

void QVPreferenceManager::SetWorkingCopiesOn(bool on) { GetInstance().m_workingCopiesOn = on; }

QVPreferenceManager::FileList::iterator QVPreferenceManager::Find(const QVString& path) {
  return std::find_if(m_files.begin(), m_files.end(), [&](const auto& info) {
    return QVString::IsEqual(info->path, path, QVString::kIgnoreCase);
  });
}

std::shared_ptr<SManageInfo> QVPreferenceManager::Load(const QVString& path, bool withWorkingCopy) {
  auto info = std::make_shared<SManageInfo>();
  info->path = path;
  info->defaults = OpenInMemory();
  if (withWorkingCopy) {
    info->workingCopy = OpenInMemory();
    QVDB file;
    OpenPreferenceDatabaseFile(file, path);
    info->workingCopy->LoadFrom(file);
  }
  return info;
}

void QVPreferenceManager::OpenDatabases(const QVString& path, std::shared_ptr<QVDB>& defaults,
                                        std::shared_ptr<QVDB>& workingCopy) {
  QVPreferenceManager& manager = GetInstance();
  auto found = manager.Find(path);
  std::shared_ptr<SManageInfo> info = found != manager.m_files.end() ? *found : nullptr;
  if (!info) {
    info = Load(path, manager.m_workingCopiesOn);
    manager.m_files.push_back(info);
  }
  defaults = IfOpen(info->defaults);
  workingCopy = IfOpen(info->workingCopy);
}

void QVPreferenceManager::CloseDatabase(const QVString& path, bool deleteFile) {
  QVPreferenceManager& manager = GetInstance();
  auto found = manager.Find(path);
  if (found == manager.m_files.end()) return;
  manager.m_files.erase(found);
  if (deleteFile && FilePathExists(path)) DeleteFilePath(path);
}

void QVPreferenceManager::WriteBack(std::vector<SPreferenceWriteBackFailure>& failures) const {
  for (const auto& info : m_files) {
    if (!IfOpen(info->workingCopy)) continue;
    try {
      WriteFileBack(*info);
    } catch (const QVException& failure) {
      failures.push_back({info->path, failure.GetCode()});
    }
  }
}

void QVPreferenceManager::Terminate() {
  if (g_instance == nullptr) return;
  std::vector<SPreferenceWriteBackFailure> failures;
  g_instance->WriteBack(failures);
  if (!failures.empty()) throw QVPreferenceWriteBackException(std::move(failures));
  delete std::exchange(g_instance, nullptr);
}

}  // namespace Quivane
