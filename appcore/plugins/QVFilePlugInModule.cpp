#include "appcore/plugins/QVFilePlugInModule.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "appcore/QVUuid.h"
#include "appcore/plugins/FilePlugInServices.h"
#include "appcore/plugins/QVFilePlugInManager.h"
#include "appcore/plugins/QVWrapCanvas.h"
#include "appcore/plugins/QVWrapExportStream.h"
#include "appcore/plugins/QVWrapProject.h"
#include "foundation/QVData.h"
#include "foundation/QVException.h"
#include "foundation/QVFileOperations.h"
#include "foundation/QVFilePath.h"
#include "foundation/QVFilePathEnumerator.h"
#include "foundation/QVFileSystem.h"
#include "platform/posix/QVModule.h"

namespace Quivane {
namespace {

// The per-format block is the plug-in's, but its size is ours to allocate: a bound keeps
// a faulty answer from taking all memory.
constexpr int64_t kMaxFormatBlockBytes = 64 * 1024 * 1024;

std::u16string SystemPathText(const QVString& path) {
  QVString slashed;
  BackslashToSlash(slashed, path);
  return slashed.ToU16String();
}

QVString ProgramPath(const char16_t* units, int32_t length) {
  QVString path;
  SlashToBackslash(path, QVString(units, length));
  return path;
}

bool IsSymbolicLink(const QVString& path) {
  std::string systemPath;
  struct stat status {};
  return ToSystemPath(systemPath, path) && lstat(systemPath.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

}  // namespace

QVFilePlugInModule::QVFilePlugInModule() { RegisterPlugInFormatList(&m_formats); }

QVFilePlugInModule::~QVFilePlugInModule() {
  UnregisterPlugInFormatList(&m_formats);
  // The entry point lies in the library: forget it before the library goes.
  m_entryPoint = nullptr;
  m_module.reset();
}

int32_t QVFilePlugInModule::Load(const QVString& path) {
  try {
    m_path = path;
    m_systemPath = SystemPathText(path);
    m_module = std::make_shared<QVModule>(path);
    m_entryPoint = reinterpret_cast<FilePlugInEntryPoint>(m_module->GetFunction("FQVFilePlugInEntryPoint"));
    if (m_entryPoint == nullptr) return kFilePlugInHostFailure;
    GetSystemFolderPath(m_temporaryFolder, kSystemFolderTemporary);
    m_systemTemporaryFolder = SystemPathText(m_temporaryFolder);
    return Initialize();
  } catch (...) {
    return kFilePlugInHostFailure;
  }
}

int32_t QVFilePlugInModule::Initialize() {
  SFilePlugInRecord record;
  PrepareRecord(record);
  record.formatList = &m_formats;
  int32_t result = Call(kFilePlugInInitialize, record);
  if (result != kFilePlugInSuccess) return result;
  if (record.formatCount < 0 || record.formatEntrySize < 0 ||
      int64_t{record.formatCount} * record.formatEntrySize > kMaxFormatBlockBytes) {
    return kFilePlugInHostFailure;
  }
  m_flags = record.flags;
  m_formatCount = record.formatCount;
  m_uuid = std::make_shared<QVUuid>(record.uuid, static_cast<int32_t>(sizeof(record.uuid)));
  if (record.formatEntrySize == 0) return kFilePlugInSuccess;
  m_block = std::make_shared<QVData>();
  std::memset(m_block->SetSize(m_formatCount * record.formatEntrySize), 0,
              static_cast<size_t>(m_formatCount) * static_cast<size_t>(record.formatEntrySize));
  for (int32_t index = 0; index < m_formatCount; ++index) {
    PrepareRecord(record);
    record.formatIndex = index;
    Call(kFilePlugInSetFormatDefaults, record);
  }
  return kFilePlugInSuccess;
}

int32_t QVFilePlugInModule::Terminate() {
  SFilePlugInRecord record;
  PrepareRecord(record);
  return Call(kFilePlugInTerminate, record);
}

void QVFilePlugInModule::PrepareRecord(SFilePlugInRecord& record) {
  std::memset(&record, 0, sizeof(record));
  const SFilePlugInServiceTables& tables = GetFilePlugInServiceTables();
  record.size = sizeof(SFilePlugInRecord);
  record.offscreenServices = tables.offscreen;
  record.layerServices = tables.layer;
  record.canvasServices = tables.canvas;
  record.importStreamServices = tables.importStream;
  record.exportStreamServices = tables.exportStream;
  record.filterServices = tables.fileFilter;
  record.materialServices = GetMaterialPlugInServices();
  record.projectServices = tables.project;
  record.lock = GetFilePlugInLock();
  record.plugInPath = m_systemPath.c_str();
  if (m_block) record.formatBlock = m_block->GetWritableBuffer();
  record.temporaryFolder = m_systemTemporaryFolder.c_str();
}

int32_t QVFilePlugInModule::Call(uint32_t selector, SFilePlugInRecord& record) {
  if (m_entryPoint == nullptr) return kFilePlugInHostFailure;
  const int32_t result = m_entryPoint(selector, &record);
  // A service the plug-in called may have failed; it could not tell the plug-in, so the
  // failure is raised here, outside plug-in code.
  QVWrapExportStream::RethrowPlugInFailure();
  return result;
}

const SPlugInFileFilter* QVFilePlugInModule::GetFormat(int32_t formatIndex) const {
  if (formatIndex < 0 || formatIndex >= m_formatCount ||
      formatIndex >= static_cast<int32_t>(m_formats.size())) {
    return nullptr;
  }
  return m_formats[static_cast<size_t>(formatIndex)].get();
}

bool QVFilePlugInModule::FindFormat(const QVString& extension, int32_t& formatIndex) const {
  for (int32_t index = 0; index < m_formatCount; ++index) {
    const SPlugInFileFilter* format = GetFormat(index);
    if (format == nullptr) continue;
    for (const auto& own : format->extensions) {
      if (own && QVString::IsEqual(*own, extension, QVString::kIgnoreCase)) {
        formatIndex = index;
        return true;
      }
    }
  }
  return false;
}

int32_t QVFilePlugInModule::IsProjectFormat(int32_t formatIndex) const {
  const SPlugInFileFilter* format = GetFormat(formatIndex);
  return format != nullptr ? format->opensAsProject : 0;
}

void QVFilePlugInModule::AppendFilter(int32_t mode, int32_t includeProjects, QVString& text) const {
  bool first = true;
  for (int32_t index = 0; index < m_formatCount; ++index) {
    const SPlugInFileFilter* format = GetFormat(index);
    if (format == nullptr || (includeProjects == 0 && format->opensAsProject != 0)) continue;
    if (!first) text.Append(QVString(mode == 0 ? "|" : ";"));
    first = false;
    if (mode == 0) {
      text.Append(format->name);
      text.Append(QVString("|"));
    }
    text.Append(QVString("*."));
    QVString joined;
    QVString::Join(joined, format->extensions, QVString(";*."));
    text.Append(joined);
  }
}

int32_t QVFilePlugInModule::SetFormatOption(int32_t formatIndex, const QVString& name, int32_t* value) {
  if (!m_block) return kFilePlugInSuccess;
  SFilePlugInRecord record;
  PrepareRecord(record);
  record.formatIndex = formatIndex;
  record.optionName = name.GetBuffer();
  record.optionValue = value;
  return Call(kFilePlugInSetFormatOption, record);
}

int32_t QVFilePlugInModule::BeginImport(int32_t formatIndex) {
  SFilePlugInRecord record;
  PrepareRecord(record);
  record.formatIndex = formatIndex;
  return Call(kFilePlugInBeginImport, record);
}

int32_t QVFilePlugInModule::EndImport(int32_t formatIndex) {
  SFilePlugInRecord record;
  PrepareRecord(record);
  record.formatIndex = formatIndex;
  return Call(kFilePlugInEndImport, record);
}

int32_t QVFilePlugInModule::CallImport(SFilePlugInRecord& record, int32_t formatIndex, const QVString& path) {
  std::u16string systemPath = SystemPathText(path);
  record.formatIndex = formatIndex;
  record.filePath = systemPath.c_str();
  return Call(kFilePlugInImport, record);
}

int32_t QVFilePlugInModule::ImportCanvas(int32_t formatIndex, const QVString& path,
                                         const std::shared_ptr<QVCanvasInterface>& canvas,
                                         const std::shared_ptr<QVProgress>& progress, int32_t& canvasResult) {
  QVWrapCanvas wrap(canvas);
  std::shared_ptr<QVProgress> holder = progress;
  SFilePlugInRecord record;
  PrepareRecord(record);
  record.canvas = &wrap;
  if (holder) {
    RegisterPlugInProgress(&holder);
    record.progress = &holder;
  }
  int32_t result = CallImport(record, formatIndex, path);
  UnregisterPlugInProgress(&holder);
  canvasResult = wrap.GetResult();
  TakeTextResult(record, nullptr);
  RemoveFolderToDelete(record, true);
  return result;
}

int32_t QVFilePlugInModule::ImportCanvasWithText(int32_t formatIndex, const QVString& path,
                                                 const std::shared_ptr<QVCanvasInterface>& canvas,
                                                 QVString& text) {
  QVWrapCanvas wrap(canvas);
  SFilePlugInRecord record;
  PrepareRecord(record);
  record.canvas = &wrap;
  int32_t result = CallImport(record, formatIndex, path);
  TakeTextResult(record, &text);
  RemoveFolderToDelete(record, true);
  return result;
}

int32_t QVFilePlugInModule::ImportProject(int32_t formatIndex, const QVString& path,
                                          const std::shared_ptr<QVProject>& project) {
  QVWrapProject wrap(project);
  SFilePlugInRecord record;
  PrepareRecord(record);
  record.project = &wrap;
  int32_t result = CallImport(record, formatIndex, path);
  TakeTextResult(record, nullptr);
  RemoveFolderToDelete(record, false);
  return result;
}

int32_t QVFilePlugInModule::ImportData(int32_t formatIndex, const QVString& path, void* destination) {
  SFilePlugInRecord record;
  PrepareRecord(record);
  record.dataDestination = destination;
  int32_t result = CallImport(record, formatIndex, path);
  TakeTextResult(record, nullptr);
  RemoveFolderToDelete(record, false);
  return result;
}

int32_t QVFilePlugInModule::ImportSecondary(const QVString& path, void* destination) {
  std::u16string systemPath = SystemPathText(path);
  SFilePlugInRecord record;
  PrepareRecord(record);
  record.filePath = systemPath.c_str();
  record.secondaryDestination = destination;
  return Call(kFilePlugInSecondaryImport, record);
}

void QVFilePlugInModule::TakeTextResult(SFilePlugInRecord& record, QVString* text) {
  std::unique_ptr<char16_t[]> buffer(record.textResult);
  record.textResult = nullptr;
  if (text != nullptr && buffer && record.textResultLength >= 0)
    text->Assign(buffer.get(), record.textResultLength);
}

// Only canvas imports delete the folder, and only one inside the temporary folder the
// host handed out, never through a link: a faulty plug-in must not empty an arbitrary
// folder. Other imports only free the buffer.
void QVFilePlugInModule::RemoveFolderToDelete(SFilePlugInRecord& record, bool remove) {
  std::unique_ptr<char16_t[]> buffer(record.folderToDelete);
  record.folderToDelete = nullptr;
  if (!remove || !buffer || record.folderToDeleteLength <= 0) return;
  QVString folder = ProgramPath(buffer.get(), record.folderToDeleteLength);
  if (!IsPathInFolder(folder, m_temporaryFolder) || !FilePathExists(folder) || IsSymbolicLink(folder) ||
      !IsFolderPath(folder)) {
    return;
  }
  try {
    QVStringVector entries;
    QVFilePathEnumerator(folder).GetAllPaths(entries);
    for (const auto& entry : entries) DeleteFilePath(*entry);
    DeleteFilePath(folder);
  } catch (const QVException&) {
    // The folder went away meanwhile: nothing is left to clean.
  }
}

}  // namespace Quivane
