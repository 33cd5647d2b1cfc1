#include "db/models/QVModelDataStore.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "db/models/ModelDataForm.h"
#include "db/models/ModelFileLayout.h"
#include "db/models/ModelPaths.h"
#include "db/models/WholeFile.h"
#include "foundation/QVData.h"
#include "foundation/QVException.h"
#include "foundation/QVFileOperations.h"
#include "foundation/QVFilePath.h"
#include "foundation/QVFileSystem.h"

namespace Quivane {
namespace {

const QVData& BytesOf(const std::shared_ptr<QVData>& data) {
  static const QVData kEmpty;
  return data ? *data : kEmpty;
}

bool IsSameBytes(const QVData& a, const QVData& b) {
  return MemoryEqual(a.GetBuffer(), a.GetSize(), b.GetBuffer(), b.GetSize());
}

std::vector<const QVData*> AllFiles(const ModelDataEntry& entry) {
  std::vector<const QVData*> files{&BytesOf(entry.data)};
  for (const ModelDataFile& attachment : entry.attachments) files.push_back(&BytesOf(attachment.data));
  return files;
}

// Every file of one model pairs with a byte-identical file of the other, one to one. Equal
// bytes are an equivalence, so taking the first unpaired match never blocks a later pair;
// the sizes are compared first, which also makes the totals and the sets of sizes agree.
bool HasSameFiles(const ModelDataEntry& stored, const ModelDataEntry& entry) {
  if (stored.attachments.size() != entry.attachments.size()) return false;
  std::vector<const QVData*> unpaired = AllFiles(entry);
  for (const QVData* file : AllFiles(stored)) {
    auto match = std::find_if(unpaired.begin(), unpaired.end(), [file](const QVData* candidate) {
      return candidate->GetSize() == file->GetSize() && IsSameBytes(*candidate, *file);
    });
    if (match == unpaired.end()) return false;
    unpaired.erase(match);
  }
  return true;
}

QVString TemporaryFolder() {
  QVString folder;
  GetSystemFolderPath(folder, kSystemFolderTemporary);
  return folder;
}

bool FileHoldsBytes(const QVString& path, const QVData& bytes) {
  if (!FilePathExists(path) || IsFolderPath(path)) return false;
  if (GetFileSize(path) != static_cast<uint64_t>(bytes.GetSize())) return false;
  return IsSameBytes(*ReadWholeFile(path), bytes);
}

}  // namespace

QVModelDataStore::QVModelDataStore() = default;
QVModelDataStore::~QVModelDataStore() = default;

int32_t QVModelDataStore::AddModelFile(const QVString& path, int32_t& id, int32_t& isNew) {
  std::shared_ptr<QVData> bytes;
  try {
    bytes = ReadWholeFile(path);
  } catch (const QVException&) {
    return 0;
  }
  for (const auto& [storedId, stored] : m_entries) {
    if (IsSameBytes(BytesOf(stored.data), *bytes) && HasSameAttachmentsBeside(stored, path)) {
      id = storedId;
      isNew = 0;
      return 1;
    }
  }
  ModelDataEntry entry;
  NormalizeModelPath(entry.name, path);
  entry.data = std::move(bytes);
  id = NextFreeId();
  m_entries.emplace(id, std::move(entry));
  isNew = 1;
  return 1;
}

bool QVModelDataStore::HasSameAttachmentsBeside(const ModelDataEntry& stored, const QVString& path) const {
  QVString base;
  GetFolderPath(base, path);
  if (stored.attachments.empty()) return true;
  const ModelFileLayout layout(stored, TemporaryFolder());
  try {
    // Up from the new file's folder to where the stored model's common folder would be.
    for (int32_t up = layout.GetMainDepth(); up > 0; --up) {
      QVString parent;
      GetFolderPath(parent, base);
      base = parent;
    }
    for (size_t i = 1; i < layout.GetFileCount(); ++i) {
      QVString place = base;
      for (const QVString& folder : layout.GetRelativeFolders(i)) AppendPathComponent(place, folder);
      AppendPathComponent(place, layout.GetFileName(i));
      if (!FileHoldsBytes(place, BytesOf(stored.attachments[i - 1].data))) return false;
    }
  } catch (const QVException&) {
    return false;  // above the root, or a file that cannot be read: not the same model
  }
  return true;
}

int32_t QVModelDataStore::AddModelAttachments(const std::vector<QVString>& paths, int32_t id) {
  ModelDataEntry& entry = GetEntry(id);
  try {
    for (const QVString& path : paths) {
      if (!FilePathExists(path)) continue;
      ModelDataFile file;
      NormalizeModelPath(file.name, path);
      file.data = ReadWholeFile(path);
      entry.attachments.push_back(std::move(file));
    }
  } catch (const QVException&) {
    return 0;
  }
  return 1;
}

int32_t QVModelDataStore::AddModel(const ModelDataEntry& entry) {
  for (const auto& [storedId, stored] : m_entries) {
    if (HasSameFiles(stored, entry)) return storedId;
  }
  const int32_t id = NextFreeId();
  m_entries.emplace(id, entry);
  return id;
}

std::shared_ptr<QVData> QVModelDataStore::SerializeModel(int32_t id) {
  return WriteModelEntry(id, GetEntry(id));
}

int32_t QVModelDataStore::ExportModel(int32_t id, std::vector<QVString>& paths, QVString& folder) {
  try {
    const ModelDataEntry& entry = GetEntry(id);
    if (!entry.data) return 0;  // an empty entry has no file to load
    QVString exportFolder;
    MakeUniqueFilePath(exportFolder, TemporaryFolder(), QVString(u"model_tmp"), UniquePathKind::kFolder);
    std::vector<QVString> written;
    ExportFiles(entry, written, exportFolder);
    paths = std::move(written);
    folder = exportFolder;
    return 1;
  } catch (const std::exception&) {
    return 0;
  }
}

void QVModelDataStore::ExportFiles(const ModelDataEntry& entry, std::vector<QVString>& paths,
                                   const QVString& folder) const {
  // Every written path must stay inside the new folder, whatever a document named.
  RequireSafeModelName(entry.name);
  for (const ModelDataFile& attachment : entry.attachments) RequireSafeModelName(attachment.name);
  const ModelFileLayout layout(entry, TemporaryFolder());
  for (size_t i = 0; i < layout.GetFileCount(); ++i) {
    QVString path = folder;
    for (const QVString& component : layout.GetRelativeFolders(i)) AppendPathComponent(path, component);
    CreateFolders(path);
    if (i == 0) {
      QVString extension;
      GetFileExtension(extension, entry.name);
      AppendPathComponent(path, QVString(u"modeldata"));
      if (extension.GetLength() > 0) AppendFileExtension(path, extension);
    } else {
      AppendPathComponent(path, layout.GetFileName(i));
    }
    WriteWholeFile(path, BytesOf(i == 0 ? entry.data : entry.attachments[i - 1].data));
    paths.push_back(path);
  }
}

int32_t QVModelDataStore::NextFreeId() const {
  int32_t id = 0;
  for (auto found = m_entries.lower_bound(0); found != m_entries.end() && found->first == id; ++found) ++id;
  return id;
}

void QVModelDataStore::KeepOnly(const std::vector<int32_t>& ids) {
  std::erase_if(m_entries, [&](const auto& entry) {
    return std::find(ids.begin(), ids.end(), entry.first) == ids.end();
  });
}

}  // namespace Quivane
