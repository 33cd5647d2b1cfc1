#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/QVCriticalSection.h"
#include "foundation/QVString.h"

namespace Quivane {

class QVFilePlugInModule;

// Every file plug-in found below one folder, in load order, and the lock the plug-ins
// share. One manager exists, made at start-up with the program's folder.
class QVFilePlugInManager {
 public:
  explicit QVFilePlugInManager(const QVString& folder);
  QVFilePlugInManager(const QVFilePlugInManager&) = delete;
  QVFilePlugInManager& operator=(const QVFilePlugInManager&) = delete;
  virtual ~QVFilePlugInManager();

  void Scan(const QVString& folder);
  const std::vector<std::shared_ptr<QVFilePlugInModule>>& GetModules() const { return m_modules; }
  QVCriticalSection& GetLock() { return m_lock; }

 private:
  std::vector<std::shared_ptr<QVFilePlugInModule>> m_modules;
  QVString m_folder;
  QVCriticalSection m_lock;
};

// Makes the manager and scans the folder when there is none yet.
void CreateFilePlugInManager(const QVString& folder);
// Terminates every module in load order, then drops the manager.
void DestroyFilePlugInManager();
// The caller keeps the index below the count.
std::shared_ptr<QVFilePlugInModule> GetFilePlugInModule(int32_t index);
int32_t GetFilePlugInModuleCount();
// The first module in load order that reads the extension; empty without a manager.
std::shared_ptr<QVFilePlugInModule> FindFilePlugIn(const QVString& extension, int32_t& formatIndex);
void BuildFilePlugInFilter(uint32_t kindMask, int32_t exportFlag, QVString& text);
void BuildFilePlugInExtensionList(uint32_t kindMask, QVString& text);
// Null without a manager.
QVCriticalSection* GetFilePlugInLock();

}  // namespace Quivane
