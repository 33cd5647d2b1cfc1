#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "db/models/ModelDataEntry.h"
#include "foundation/QVString.h"

namespace Quivane {

class QVData;

// The 3D models a run has brought in, each kept in memory with every file it references
// under a small id, so that documents can hold their own copy and layers that show the
// same model share one. A file counts as a model already stored when its bytes, and the
// bytes of the stored model's attachments found at the same relative places, are the same;
// names never decide. A new model takes the smallest id not in use.
//
// The 3D host holds one store for the whole run; it is used on the user-interface thread.
class QVModelDataStore {
 public:
  QVModelDataStore();
  virtual ~QVModelDataStore();

  QVModelDataStore(const QVModelDataStore&) = delete;
  QVModelDataStore& operator=(const QVModelDataStore&) = delete;

  // Finds the model file at the path among the stored models or stores it without
  // attachments. 1 with the id and isNew (1 when it was stored now); 0 when the file cannot
  // be read, storing nothing. QVFileException 303 for a path without a folder part.
  int32_t AddModelFile(const QVString& path, int32_t& id, int32_t& isNew);
  // Appends every listed file that exists to the model's attachments. 0 when a failure
  // stopped the loop (the files appended before it stay), else 1.
  int32_t AddModelAttachments(const std::vector<QVString>& paths, int32_t id);
  // The id of a stored model with the same file contents, or of the entry stored now.
  int32_t AddModel(const ModelDataEntry& entry);
  // The model in the byte form of documents (ModelDataForm.h).
  std::shared_ptr<QVData> SerializeModel(int32_t id);
  // Writes the model's files into a new folder "model_tmp_<n>" below the system temporary
  // folder, in their layout below their common folder; the main file is named "modeldata"
  // with its own extension. 1 with the written paths (main file first) and the folder; 0 on
  // any failure, leaving what was written.
  int32_t ExportModel(int32_t id, std::vector<QVString>& paths, QVString& folder);

  // The stored model; an id not in use gets an empty entry.
  ModelDataEntry& GetEntry(int32_t id) { return m_entries[id]; }
  bool HasModel(int32_t id) const { return m_entries.count(id) != 0; }
  void RemoveModel(int32_t id) { m_entries.erase(id); }
  // Drops every model whose id is not listed; listed ids not in use stay unused.
  void KeepOnly(const std::vector<int32_t>& ids);
  size_t GetCount() const { return m_entries.size(); }

 private:
  int32_t NextFreeId() const;
  // The stored model's attachments lie at their places relative to the file at `path`
  // and hold the same bytes.
  bool HasSameAttachmentsBeside(const ModelDataEntry& stored, const QVString& path) const;
  void ExportFiles(const ModelDataEntry& entry, std::vector<QVString>& paths, const QVString& folder) const;

  std::map<int32_t, ModelDataEntry> m_entries;
};

}  // namespace Quivane
