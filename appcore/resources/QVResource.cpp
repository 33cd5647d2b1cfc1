#include "appcore/resources/QVResource.h"

#include <algorithm>
#include <utility>

#include "appcore/factories/QVViewFactory.h"
#include "appcore/factories/QVWindowFactory.h"
#include "appcore/moduleinfo/QVModuleInfo.h"
#include "appcore/resources/QVCursor.h"
#include "appcore/resources/QVImportResourceStream.h"
#include "appcore/resources/QVPiece.h"
#include "appcore/resources/QVResourceGroup.h"
#include "appcore/resources/QVResourceImageRecord.h"
#include "appcore/shortcuts/QVCommandShortcut.h"
#include "foundation/QVAutoCriticalSection.h"
#include "foundation/QVException.h"
#include "foundation/QVFileHandle.h"
#include "foundation/QVFileStream.h"
#include "foundation/QVIdentifierRegistry.h"
#include "foundation/QVImportStream.h"

namespace Quivane {

namespace {

enum : uint32_t {
  kTopGroupTable = 1,
  kTopCommandTable = 2,
  kTopModuleInfo = 3,
};

QVResource::ImageDecoder& InstalledImageDecoder() {
  static QVResource::ImageDecoder decoder;
  return decoder;
}

QVResource::MenuReader& InstalledMenuReader() {
  static QVResource::MenuReader reader;
  return reader;
}

struct SDisplayScalers {
  QVResource::LengthScaler x;
  QVResource::LengthScaler y;
};

SDisplayScalers& InstalledDisplayScalers() {
  static SDisplayScalers scalers;
  return scalers;
}

int32_t Unscaled(int32_t length) { return length; }

// Images come from the same resource, whose lock is re-entered.
QVResourceImageRecord::SBuilt BuildImage(const QVResourceImageRecord& record,
                                         const QVResource::Pointer& resource) {
  const SDisplayScalers& scalers = InstalledDisplayScalers();
  return record.Build([&](uint32_t image) { return QVResource::GetImage(image, resource); },
                      scalers.x ? scalers.x : Unscaled, scalers.y ? scalers.y : Unscaled);
}

// Directory offsets are signed: one before the file is damaged data.
void MoveTo(QVImportStream& stream, int32_t offset) {
  if (offset < 0) ThrowQVException(1);
  stream.SetPosition(offset);
}

uint32_t GroupOf(uint32_t id) { return id >> 16; }
uint32_t IndexOf(uint32_t id) { return id & 0xFFFF; }

}  // namespace

QVResource::QVResource(const QVString& path) : m_path(path) {}

QVResource::~QVResource() = default;

void QVResource::SetImageDecoder(ImageDecoder decoder) { InstalledImageDecoder() = std::move(decoder); }

void QVResource::SetMenuReader(MenuReader reader) { InstalledMenuReader() = std::move(reader); }

void QVResource::SetDisplayScaler(LengthScaler scaleX, LengthScaler scaleY) {
  InstalledDisplayScalers() = SDisplayScalers{std::move(scaleX), std::move(scaleY)};
}

QVResource& QVResource::Checked(const Pointer& resource) {
  if (!resource) ThrowQVException(2);
  return *resource;
}

std::shared_ptr<QVStream> QVResource::GetFile() {
  if (!m_file) {
    m_file = std::make_shared<QVFileStream>(m_path, QVFileHandle::kOpenExisting,
                                            QVFileHandle::kAccessSharedRead, 0);
  }
  return m_file;
}

void QVResource::ReadTopLevel(QVImportStream& stream, uint32_t id, SResourceLocation& out) {
  stream.SetPosition(0);
  QVResourceIDTable(stream).GetLocation(out, id);
}

std::shared_ptr<QVResourceGroup> QVResource::GetGroup(QVImportStream& stream, uint32_t number) {
  if (auto found = m_groups.find(number); found != m_groups.end()) return found->second;
  if (!m_groupTable) {
    SResourceLocation groups;
    ReadTopLevel(stream, kTopGroupTable, groups);
    MoveTo(stream, groups.offset);
    m_groupTable = std::make_shared<QVResourceIDTable>(stream);
  }
  SResourceLocation location;
  m_groupTable->GetLocation(location, number);
  auto group = std::make_shared<QVResourceGroup>(location);
  m_groups.emplace(number, group);
  return group;
}

void QVResource::GetString(QVString& out, uint32_t id, const Pointer& resource) {
  Checked(resource).GetString(out, id);
}

void QVResource::GetString(QVString& out, uint32_t id) {
  QVAutoCriticalSection guard(&m_lock);
  QVImportStream stream(GetFile());
  GetGroup(stream, GroupOf(id))->GetString(stream, IndexOf(id), out);
}

std::shared_ptr<QVVOffscreen> QVResource::GetImage(uint32_t id, const Pointer& resource) {
  QVResource& self = Checked(resource);
  QVAutoCriticalSection guard(&self.m_lock);
  QVImportStream stream(self.GetFile());
  std::shared_ptr<QVResourceGroup> group = self.GetGroup(stream, GroupOf(id));
  if (std::shared_ptr<QVVOffscreen> kept = group->FindImage(IndexOf(id))) return kept;
  SResourceLocation item;
  group->GetItemLocation(stream, QVResourceGroup::kKindImage, IndexOf(id), item);
  MoveTo(stream, item.offset);
  if (stream.ReadUInt32() != kPngTag) ThrowQVException(1);
  uint32_t length = stream.ReadUInt32();
  int64_t position = stream.GetPosition();
  if (length > static_cast<uint64_t>(stream.GetLength() - position)) ThrowQVException(1);
  const ImageDecoder& decode = InstalledImageDecoder();
  std::shared_ptr<QVVOffscreen> image =
      decode ? decode(stream, position, static_cast<int32_t>(length)) : nullptr;
  if (!image) ThrowQVException(1);
  group->KeepImage(IndexOf(id), image);
  return image;
}

void QVResource::GetPiece(QVPiece& out, uint32_t id, const Pointer& resource) {
  QVResource& self = Checked(resource);
  QVAutoCriticalSection guard(&self.m_lock);
  QVImportStream stream(self.GetFile());
  std::shared_ptr<QVResourceGroup> group = self.GetGroup(stream, GroupOf(id));
  QVResourceGroup::SPieceEntry& entry = group->GetPieceEntry(stream, IndexOf(id));
  if (!entry.piece) {
    QVResourceImageRecord::SBuilt built = BuildImage(entry.record, resource);
    entry.piece = std::make_shared<QVPiece>(built.image, built.rect);
  }
  out = *entry.piece;
}

std::shared_ptr<QVCursor> QVResource::GetCursor(uint32_t id, const Pointer& resource) {
  QVResource& self = Checked(resource);
  QVAutoCriticalSection guard(&self.m_lock);
  QVImportStream stream(self.GetFile());
  std::shared_ptr<QVResourceGroup> group = self.GetGroup(stream, GroupOf(id));
  QVResourceGroup::SCursorEntry& entry = group->GetCursorEntry(stream, IndexOf(id));
  if (!entry.cursor) {
    QVResourceImageRecord::SBuilt built = BuildImage(entry.record, resource);
    entry.cursor = std::make_shared<QVCursor>(built.image, built.rect, built.hotSpot);
  }
  return entry.cursor;
}

std::shared_ptr<QVMenu> QVResource::GetMenu(uint32_t id, const Pointer& resource) {
  std::shared_ptr<QVMenu> menu;
  ReadRecord(QVResourceGroup::kKindMenu, id, resource, [&](QVImportResourceStream& record) {
    const MenuReader& read = InstalledMenuReader();
    if (!read) ThrowQVException(1);
    menu = read(record, resource);
  });
  return menu;
}

void QVResource::ReadRecord(uint32_t kind, uint32_t id, const Pointer& resource, const RecordBuilder& build) {
  QVResource& self = Checked(resource);
  QVAutoCriticalSection guard(&self.m_lock);
  QVImportStream stream(self.GetFile());
  SResourceLocation item;
  self.GetGroup(stream, GroupOf(id))->GetItemLocation(stream, kind, IndexOf(id), item);
  MoveTo(stream, item.offset);
  QVImportResourceStream record(stream);
  build(record);
}

void QVResource::ForEachRecord(uint32_t kind, uint32_t group, const Pointer& resource,
                               const RecordVisitor& visit) {
  QVResource& self = Checked(resource);
  QVAutoCriticalSection guard(&self.m_lock);
  QVImportStream stream(self.GetFile());
  std::shared_ptr<QVResourceIDTable> items = self.GetGroup(stream, group)->GetItemTable(stream, kind);
  items->ForEachInTableOrder([&](uint32_t index, const SResourceLocation& location) {
    MoveTo(stream, location.offset);
    QVImportResourceStream record(stream);
    visit(index, record);
  });
}

std::shared_ptr<QVCommandShortcut> QVResource::GetShortcutTable(uint32_t id, const Pointer& resource) {
  auto table = std::make_shared<QVCommandShortcut>();
  ReadRecord(QVResourceGroup::kKindShortcutTable, id, resource,
             [&](QVImportResourceStream& record) { table->LoadFromResource(record, resource); });
  return table;
}

std::shared_ptr<QVViewInterface> QVResource::CreateView(uint32_t id, const Pointer& resource) {
  std::shared_ptr<QVViewInterface> view;
  ReadRecord(QVResourceGroup::kKindViewLayout, id, resource, [&](QVImportResourceStream& record) {
    view = QVViewFactory::GetInstance().CreateFromResource(record, resource);
  });
  return view;
}

std::shared_ptr<QVWindowInterface> QVResource::CreateWindow(uint32_t id, const Pointer& resource) {
  std::shared_ptr<QVWindowInterface> window;
  ReadRecord(QVResourceGroup::kKindWindowLayout, id, resource, [&](QVImportResourceStream& record) {
    window = QVWindowFactory::GetInstance().CreateFromResource(record, resource);
  });
  return window;
}

// Every module record of the group is loaded before any is kept, so a record that fails
// to load leaves nothing half-read behind and the next request tries again.
void QVResource::GetModuleInfo(QVModuleInfo& out, const Pointer& resource) {
  QVResource& self = Checked(resource);
  QVAutoCriticalSection guard(&self.m_lock);
  const uint32_t reference = GetModuleInfoReference(resource);
  QVImportStream stream(self.GetFile());
  std::shared_ptr<QVResourceGroup> group = self.GetGroup(stream, GroupOf(reference));
  if (!group->HasModuleInfo()) {
    std::map<uint32_t, std::shared_ptr<QVModuleInfo>> loaded;
    ForEachRecord(QVResourceGroup::kKindModuleInfo, GroupOf(reference), resource,
                  [&](uint32_t index, QVImportResourceStream& record) {
                    auto info = std::make_shared<QVModuleInfo>();
                    info->Load(record, resource);
                    loaded.emplace(index, std::move(info));
                  });
    group->KeepModuleInfo(std::move(loaded));
  }
  out = group->GetModuleInfo(IndexOf(reference));
}

uint32_t QVResource::GetModuleInfoReference(const Pointer& resource) {
  QVResource& self = Checked(resource);
  QVAutoCriticalSection guard(&self.m_lock);
  if (!self.m_moduleInfoReferenceLoaded) {
    QVImportStream stream(self.GetFile());
    SResourceLocation location;
    self.ReadTopLevel(stream, kTopModuleInfo, location);
    MoveTo(stream, location.offset);
    QVImportResourceStream record(stream);
    self.m_moduleInfoReference = record.ReadID(1);
    self.m_moduleInfoReferenceLoaded = true;
  }
  return self.m_moduleInfoReference;
}

// The count is the file's word, but the list cannot name more commands than its field
// table holds: the table is sized by the list, so a damaged count cannot exhaust memory.
void QVResource::LoadCommandTable(QVImportStream& stream) {
  SResourceLocation location;
  ReadTopLevel(stream, kTopCommandTable, location);
  MoveTo(stream, location.offset);
  QVImportResourceStream table(stream);
  int32_t count = table.ReadInt32(1);
  QVImportResourceStream list(2, table);
  std::vector<SCommand> commands;
  int32_t listed = std::min(count, list.GetFieldCount() - 1);
  for (int32_t i = 1; i <= listed; ++i) {
    QVImportResourceStream entry(i, list);
    SCommand command;
    entry.ReadText(3, command.owner);
    entry.ReadText(4, command.name);
    commands.push_back(std::move(command));
  }
  m_commands.swap(commands);
  m_commandTableLoaded = true;
}

uint32_t QVResource::GetCommandID(uint32_t reference, const Pointer& resource) {
  return Checked(resource).GetCommandID(reference);
}

uint32_t QVResource::GetCommandID(uint32_t reference) {
  QVAutoCriticalSection guard(&m_lock);
  if (!m_commandTableLoaded) {
    QVImportStream stream(GetFile());
    LoadCommandTable(stream);
  }
  if (reference == 0 || reference > m_commands.size()) return 0;
  SCommand& command = m_commands[reference - 1];
  if (!command.resolved) {
    command.id = static_cast<uint32_t>(AssignIdentifierByString(command.owner, command.name));
    command.resolved = true;
  }
  return command.id;
}

}  // namespace Quivane
