#include "db/models/ModelDataForm.h"

#include <cstdint>
#include <utility>

#include "db/models/ModelDataEntry.h"
#include "db/models/ModelPaths.h"
#include "foundation/QVData.h"
#include "foundation/QVDataStream.h"
#include "foundation/QVException.h"
#include "foundation/QVExportStream.h"
#include "foundation/QVFilePath.h"
#include "foundation/QVFileSystem.h"
#include "foundation/QVImportStream.h"
#include "foundation/QVTextEncoding.h"

namespace Quivane {
namespace {

constexpr int16_t kMalformed = 1;
// A file record holds at least its own length, the name's length and the data's length.
constexpr int64_t kSmallestRecord = 12;

int32_t SizeOf(const std::shared_ptr<QVData>& data) { return data ? data->GetSize() : 0; }

void WriteFile(QVExportStream& stream, const QVString& name, const std::shared_ptr<QVData>& data) {
  QVString colonName;
  NativePathToColonPath(colonName, name);
  QVData utf8;
  QVTextEncoding::ToUTF8(utf8, colonName);
  const int64_t length = int64_t{8} + utf8.GetSize() + SizeOf(data);
  if (length > UINT32_MAX) ThrowQVException(2);
  stream.WriteUInt32(static_cast<uint32_t>(length));
  stream.WriteUInt32(static_cast<uint32_t>(utf8.GetSize()));
  stream.WriteBytes(utf8.GetBuffer(), utf8.GetSize());
  stream.WriteUInt32(static_cast<uint32_t>(SizeOf(data)));
  if (data) stream.WriteBytes(data->GetBuffer(), data->GetSize());
}

// Reads the form's words and blocks, each checked against the bytes that remain before
// anything is allocated for it.
class FormReader {
 public:
  explicit FormReader(const QVData& form) : m_stream(std::make_shared<QVDataStream>()) {
    QVData copy = form;  // shares the bytes; the stream takes the copy over
    m_stream->SwapData(copy);
    m_import = std::make_unique<QVImportStream>(m_stream);
    m_length = m_stream->GetLength();
  }

  int64_t Remaining() const { return m_length - m_import->GetPosition(); }
  uint32_t ReadWord() { return m_import->ReadUInt32(); }
  uint32_t ReadCount(int64_t bytesEach) {
    const uint32_t count = ReadWord();
    if (count > Remaining() / bytesEach) ThrowQVException(kMalformed);
    return count;
  }
  std::shared_ptr<QVData> ReadBlock() {
    const uint32_t length = ReadCount(1);
    auto block = std::make_shared<QVData>();
    m_import->ReadBytes(block->SetSize(static_cast<int32_t>(length)), static_cast<int32_t>(length));
    return block;
  }
  void ReadFile(QVString& name, std::shared_ptr<QVData>& data) {
    ReadCount(1);  // the record's own length: the two lengths inside it tell the same
    QVString colonName;
    QVTextEncoding::FromUTF8(colonName, *ReadBlock());
    // The decoder gives four-byte forms beyond U+10FFFF as unpaired surrogates, which the
    // encoder refuses: a model with such a name could never be written back.
    QVData encoded;
    QVTextEncoding::ToUTF8(encoded, colonName);
    ColonPathToNativePath(name, colonName);
    data = ReadBlock();
  }

 private:
  std::shared_ptr<QVDataStream> m_stream;
  std::unique_ptr<QVImportStream> m_import;
  int64_t m_length = 0;
};

bool HasFolderPart(const QVString& name) { return name.View().find(u'\\') != std::u16string_view::npos; }

// Places bare names in a folder of their own below the system temporary folder; a LightWave
// scene's object files are named relative to the scene, so they go the same way.
void PlaceBareNames(ModelDataEntry& entry) {
  if (HasFolderPart(entry.name)) return;
  // Checked before the folder is taken: a name that climbs out of it is refused anyway.
  if (!HasSafeComponents(entry.name)) ThrowQVException(kMalformed);
  for (const ModelDataFile& attachment : entry.attachments) {
    if (!HasSafeComponents(attachment.name)) ThrowQVException(kMalformed);
  }
  QVString temporary;
  GetSystemFolderPath(temporary, kSystemFolderTemporary);
  QVString title;
  GetFileTitle(title, entry.name);
  QVString folder;
  MakeUniqueFilePath(folder, temporary, title, UniquePathKind::kFolder);
  auto place = [&folder](QVString& name) {
    QVString placed = folder;
    AppendPathComponent(placed, name);
    NormalizeModelPath(name, placed);
  };
  place(entry.name);
  for (ModelDataFile& attachment : entry.attachments) place(attachment.name);
}

}  // namespace

std::shared_ptr<QVData> WriteModelEntry(int32_t id, const ModelDataEntry& entry) {
  auto stream = std::make_shared<QVDataStream>();
  {
    QVExportStream out(stream);
    out.WriteUInt32(0);
    out.WriteUInt32(static_cast<uint32_t>(id));
    out.WriteUInt32(static_cast<uint32_t>(entry.attachments.size() + 1));
    WriteFile(out, entry.name, entry.data);
    for (const ModelDataFile& attachment : entry.attachments)
      WriteFile(out, attachment.name, attachment.data);
    out.Flush();
  }
  auto form = std::make_shared<QVData>();
  stream->SwapData(*form);
  return form;
}

void ReadModelEntry(const QVData& form, ModelDataEntry& entry) {
  FormReader reader(form);
  reader.ReadWord();
  reader.ReadWord();
  const uint32_t count = reader.ReadCount(kSmallestRecord);
  if (count == 0) ThrowQVException(kMalformed);
  ModelDataEntry read;
  reader.ReadFile(read.name, read.data);
  read.attachments.resize(count - 1);
  for (ModelDataFile& attachment : read.attachments) reader.ReadFile(attachment.name, attachment.data);
  PlaceBareNames(read);
  RequireSafeModelName(read.name);
  for (const ModelDataFile& attachment : read.attachments) RequireSafeModelName(attachment.name);
  entry = std::move(read);
}

int32_t GetModelIdFromData(const QVData& form) {
  FormReader reader(form);
  reader.ReadWord();
  return static_cast<int32_t>(reader.ReadWord());
}

}  // namespace Quivane
