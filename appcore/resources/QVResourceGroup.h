#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "appcore/resources/QVResourceIDTable.h"
#include "appcore/resources/QVResourceImageRecord.h"
#include "foundation/QVString.h"

namespace Quivane {

class QVCursor;
class QVImportStream;
class QVModuleInfo;
class QVPiece;
class QVVOffscreen;

// One group of a resource file and what has been read from it. Its kind table is read on
// first need; strings, piece records and cursor records are each read all at once on the
// first request for one of them; item tables of the kinds asked for one item at a time are
// kept after their first read. Not locked: the resource that owns the group serialises
// every call.
class QVResourceGroup {
 public:
  enum : uint32_t {
    kKindString = 1,
    kKindMenu = 2,
    kKindViewLayout = 4,
    kKindWindowLayout = 5,
    kKindImage = 6,
    kKindPiece = 7,
    kKindCursor = 8,
    kKindShortcutTable = 9,
    kKindModuleInfo = 10,
  };

  // A piece or cursor record and the object built from it on its first request.
  struct SPieceEntry {
    QVResourceImageRecord record;
    std::shared_ptr<QVPiece> piece;
  };
  struct SCursorEntry {
    QVResourceImageRecord record;
    std::shared_ptr<QVCursor> cursor;
  };

  explicit QVResourceGroup(const SResourceLocation& location);
  virtual ~QVResourceGroup();

  QVResourceGroup(const QVResourceGroup&) = delete;
  QVResourceGroup& operator=(const QVResourceGroup&) = delete;

  // QVException 2 for an index the group's strings lack. A group without strings reads
  // its string table again on every request.
  void GetString(QVImportStream& stream, uint32_t index, QVString& out);
  // The item table of a kind; QVException 2 when the group has no such kind.
  std::shared_ptr<QVResourceIDTable> GetItemTable(QVImportStream& stream, uint32_t kind);
  // Where the item lies; QVException 2 for a missing kind or index.
  void GetItemLocation(QVImportStream& stream, uint32_t kind, uint32_t index, SResourceLocation& out);

  // The records of type "QVPiece" (kind 7) and "QVCursor" (kind 8); records of other types
  // are skipped. QVException 2 for an index the group lacks; a group without such records
  // reads the table again on every request.
  SPieceEntry& GetPieceEntry(QVImportStream& stream, uint32_t index);
  SCursorEntry& GetCursorEntry(QVImportStream& stream, uint32_t index);

  std::shared_ptr<QVVOffscreen> FindImage(uint32_t index) const;
  void KeepImage(uint32_t index, const std::shared_ptr<QVVOffscreen>& image);

  // The module information of every kind-10 record, kept all at once by the resource; while
  // none is kept the resource reads the records again.
  bool HasModuleInfo() const { return !m_moduleInfo.empty(); }
  void KeepModuleInfo(std::map<uint32_t, std::shared_ptr<QVModuleInfo>> moduleInfo);
  // QVException 2 for an index without module information.
  const QVModuleInfo& GetModuleInfo(uint32_t index) const;

 private:
  void ReadStrings(QVImportStream& stream);
  static bool IsKeptKind(uint32_t kind);

  SResourceLocation m_location;
  std::shared_ptr<QVResourceIDTable> m_kindTable;
  std::map<uint32_t, std::shared_ptr<QVString>> m_strings;
  std::map<uint32_t, std::shared_ptr<QVVOffscreen>> m_images;
  std::map<uint32_t, std::shared_ptr<QVModuleInfo>> m_moduleInfo;
  std::map<uint32_t, SPieceEntry> m_pieces;
  std::map<uint32_t, SCursorEntry> m_cursors;
  std::map<uint32_t, std::shared_ptr<QVResourceIDTable>> m_itemTables;
};

}  // namespace Quivane
