#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "appcore/plugins/SFilePlugInRecord.h"
#include "appcore/plugins/SPlugInFileFilter.h"
#include "foundation/QVString.h"

namespace Quivane {

class QVCanvasInterface;
class QVData;
class QVModule;
class QVProgress;
class QVProject;
class QVUuid;

// One loaded file plug-in: fills the record for each call, keeps what the plug-in said
// of itself and its formats, and offers the imports the rest of the program uses.
// Every import returns the plug-in's result (0 success); a module that is not loaded
// answers 2.
class QVFilePlugInModule {
 public:
  QVFilePlugInModule();
  QVFilePlugInModule(const QVFilePlugInModule&) = delete;
  QVFilePlugInModule& operator=(const QVFilePlugInModule&) = delete;
  virtual ~QVFilePlugInModule();

  // 0 when loaded and initialised; the plug-in's own non-zero answer to initialisation;
  // 2 when the library or its entry point is missing, anything throws, or the plug-in
  // reports a format count or block size that cannot be right.
  int32_t Load(const QVString& path);
  int32_t Terminate();

  uint32_t IsKind(uint32_t mask) const { return m_flags & mask; }
  uint32_t CanImport() const { return m_flags & kFilePlugInCanImport; }
  uint32_t CanExport() const { return m_flags & kFilePlugInCanExport; }
  // The first format (lowest index, then extension order) with the extension, ignoring case.
  bool FindFormat(const QVString& extension, int32_t& formatIndex) const;
  int32_t IsProjectFormat(int32_t formatIndex) const;
  // Mode 0 appends a file-dialog filter, mode 1 an extension list.
  void AppendFilter(int32_t mode, int32_t includeProjects, QVString& text) const;

  // 0 without a call when the plug-in keeps no per-format block.
  int32_t SetFormatOption(int32_t formatIndex, const QVString& name, int32_t* value);
  int32_t BeginImport(int32_t formatIndex);
  int32_t EndImport(int32_t formatIndex);
  int32_t ImportCanvas(int32_t formatIndex, const QVString& path,
                       const std::shared_ptr<QVCanvasInterface>& canvas,
                       const std::shared_ptr<QVProgress>& progress, int32_t& canvasResult);
  int32_t ImportCanvasWithText(int32_t formatIndex, const QVString& path,
                               const std::shared_ptr<QVCanvasInterface>& canvas, QVString& text);
  int32_t ImportProject(int32_t formatIndex, const QVString& path, const std::shared_ptr<QVProject>& project);
  int32_t ImportData(int32_t formatIndex, const QVString& path, void* destination);
  int32_t ImportSecondary(const QVString& path, void* destination);

  const std::shared_ptr<QVUuid>& GetUuid() const { return m_uuid; }
  uint32_t GetFlags() const { return m_flags; }
  int32_t GetFormatCount() const { return m_formatCount; }
  // Null for an index at or above the count, or one the plug-in did not register.
  const SPlugInFileFilter* GetFormat(int32_t formatIndex) const;
  const std::shared_ptr<QVData>& GetFormatBlock() const { return m_block; }
  const QVString& GetPath() const { return m_path; }
  const QVString& GetTemporaryFolder() const { return m_temporaryFolder; }

 private:
  int32_t Initialize();
  void PrepareRecord(SFilePlugInRecord& record);
  int32_t Call(uint32_t selector, SFilePlugInRecord& record);
  int32_t CallImport(SFilePlugInRecord& record, int32_t formatIndex, const QVString& path);
  void TakeTextResult(SFilePlugInRecord& record, QVString* text);
  void RemoveFolderToDelete(SFilePlugInRecord& record, bool remove);

  FilePlugInEntryPoint m_entryPoint = nullptr;
  std::shared_ptr<QVModule> m_module;
  std::shared_ptr<QVUuid> m_uuid;
  uint32_t m_flags = 0;
  int32_t m_formatCount = 0;
  SPlugInFileFilterList m_formats;
  std::shared_ptr<QVData> m_block;
  QVString m_path;
  QVString m_temporaryFolder;
  // The two paths in the system's form, as the records carry them.
  std::u16string m_systemPath;
  std::u16string m_systemTemporaryFolder;
};

}  // namespace Quivane
