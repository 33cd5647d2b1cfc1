#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "appcore/resources/QVResourceIDTable.h"
#include "foundation/QVString.h"

namespace Quivane {

class QVImportStream;
class QVModuleInfo;
class QVVOffscreen;

// One group of a resource file and what has been read from it. Its kind table is read on
// first need; strings are read all at once on the first request; item tables of the kinds
// asked for one item at a time are kept after their first read. Not locked: the resource
// that owns the group serialises every call.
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
  std::map<uint32_t, std::shared_ptr<QVResourceIDTable>> m_itemTables;
};

}  // namespace Quivane
