// Any byte string read as the stored form of a 3D model: the model is read or refused with
// the framework's exception, without a crash, an over-read or an allocation the bytes do not
// justify; a model that is read names only files inside an export folder and writes back to
// a form that reads as the same model.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "db/models/ModelDataEntry.h"
#include "db/models/ModelDataForm.h"
#include "db/models/ModelPaths.h"
#include "foundation/QVData.h"
#include "foundation/QVException.h"

namespace {

// Bare names reserve folders in the temporary folder: that is a private one, emptied after
// every input so the names stay short, and removed at exit. It is never destroyed, so the
// exit handler can still name it.
const std::filesystem::path& PrivateTemporaryFolder() {
  static const std::filesystem::path* const folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "qvfuzzmodel-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    setenv("TMPDIR", pattern.c_str(), 1);
    return new std::filesystem::path(pattern);
  }();
  static const int removedAtExit = std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(*folder, ignored);
  });
  (void)removedAtExit;
  return *folder;
}

bool IsSameFile(const Quivane::QVString& nameA, const std::shared_ptr<Quivane::QVData>& a,
                const Quivane::QVString& nameB, const std::shared_ptr<Quivane::QVData>& b) {
  return nameA == nameB && Quivane::MemoryEqual(a->GetBuffer(), a->GetSize(), b->GetBuffer(), b->GetSize());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace Quivane;
  if (size > (1u << 20)) return 0;
  const std::filesystem::path& temporary = PrivateTemporaryFolder();
  const QVData form(data, static_cast<int32_t>(size));
  try {
    GetModelIdFromData(form);
  } catch (const QVException&) {
  }
  ModelDataEntry entry;
  try {
    ReadModelEntry(form, entry);
  } catch (const QVException&) {
    entry = ModelDataEntry();
  }
  if (entry.data) {
    // Each file takes at least 12 bytes of the form.
    if ((entry.attachments.size() + 1) * 12 > size) std::abort();
    RequireSafeModelName(entry.name);
    for (const ModelDataFile& attachment : entry.attachments) RequireSafeModelName(attachment.name);
    ModelDataEntry again;
    ReadModelEntry(*WriteModelEntry(1, entry), again);
    if (!IsSameFile(entry.name, entry.data, again.name, again.data)) std::abort();
    if (again.attachments.size() != entry.attachments.size()) std::abort();
    for (size_t i = 0; i < entry.attachments.size(); ++i) {
      const ModelDataFile& a = entry.attachments[i];
      const ModelDataFile& b = again.attachments[i];
      if (!IsSameFile(a.name, a.data, b.name, b.data)) std::abort();
    }
  }
  for (const auto& placed : std::filesystem::directory_iterator(temporary))
    std::filesystem::remove_all(placed);
  return 0;
}
