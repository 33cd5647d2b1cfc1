#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "appcore/records/QVResourceLookup.h"
#include "appcore/resources/QVResourceIDTable.h"
#include "foundation/QVCriticalSection.h"
#include "foundation/QVString.h"

namespace Quivane {

class QVCommandShortcut;
class QVCursor;
class QVImportResourceStream;
class QVImportStream;
class QVMenu;
class QVModuleInfo;
class QVPiece;
class QVResourceGroup;
class QVStream;
class QVVOffscreen;
class QVViewInterface;
class QVWindowInterface;

// One module's resource file for one language. Nothing is read before it is asked for:
// the file is opened by the first operation and stays open, and what is read is kept for
// the resource's lifetime. A resource id is group number × 65536 + item index.
//
// Every operation takes the shared resource it works on (QVException 2 when it is empty)
// and holds the resource's lock for its whole duration. The lock is re-entrant, so a
// builder handed a record may fetch texts and images of the same resource. Missing
// groups, kinds and items raise QVException 2; damaged data QVException 1; failures to
// open the file are the file stream's.
//
// Builders of the layers above receive the resource as their QVResourceLookup, beside the
// record they read, to fetch its texts and command ids under the same lock.
class QVResource : public QVResourceLookup {
 public:
  using Pointer = std::shared_ptr<QVResource>;
  // Decodes `length` bytes of PNG data at `position` of the stream; null when they do not
  // decode. Installed by the image service; without one no image decodes.
  using ImageDecoder = std::function<std::shared_ptr<QVVOffscreen>(QVImportStream&, int64_t, int32_t)>;
  // Builds a menu from a record of type "QVMenu". Installed by the menu layer.
  using MenuReader = std::function<std::shared_ptr<QVMenu>(QVImportResourceStream&, const Pointer&)>;
  // Converts a length in base pixels (96 dots per inch, 9-point interface font) to device
  // pixels. Installed by the display scaling; without one lengths stay as written.
  using LengthScaler = std::function<int32_t(int32_t)>;
  using RecordBuilder = std::function<void(QVImportResourceStream&)>;
  using RecordVisitor = std::function<void(uint32_t, QVImportResourceStream&)>;

  static constexpr uint32_t kPngTag = 0x706E675F;  // "png_"

  // Nothing is opened yet.
  explicit QVResource(const QVString& path);
  ~QVResource() override;

  QVResource(const QVResource&) = delete;
  QVResource& operator=(const QVResource&) = delete;

  const QVString& GetPath() const { return m_path; }

  // Process-wide services the layers above install at start-up, before any resource is
  // used; an empty function removes them.
  static void SetImageDecoder(ImageDecoder decoder);
  static void SetMenuReader(MenuReader reader);
  static void SetDisplayScaler(LengthScaler scaleX, LengthScaler scaleY);

  // The text of a kind-1 item.
  static void GetString(QVString& out, uint32_t id, const Pointer& resource);
  // The image of a kind-6 item, decoded once and shared by every caller, who must not
  // change it. QVException 1 when the item does not start with "png_" or does not decode.
  static std::shared_ptr<QVVOffscreen> GetImage(uint32_t id, const Pointer& resource);
  // A copy of the kind-7 piece, sharing its image. The piece is built on its first request
  // and kept: at a display scale that leaves its size as it is, it shows the resource
  // image itself; otherwise its own image of the scaled size, resampled from the variant
  // that suits the size best. QVException 2 when that resampling fails; the next request
  // tries again.
  static void GetPiece(QVPiece& out, uint32_t id, const Pointer& resource);
  // The kind-8 cursor, built and kept as pieces are, its hot spot following the picture.
  // Every caller shares it.
  static std::shared_ptr<QVCursor> GetCursor(uint32_t id, const Pointer& resource);
  // A new menu from a kind-2 item on every call; QVException 1 without a menu reader.
  static std::shared_ptr<QVMenu> GetMenu(uint32_t id, const Pointer& resource);
  // The run-time number of the command at a 1-based reference of the command table, fetched
  // from the identifier registry on its first use; 0 for reference 0 or one beyond the table.
  static uint32_t GetCommandID(uint32_t reference, const Pointer& resource);

  // A new shortcut table from a kind-9 item on every call.
  static std::shared_ptr<QVCommandShortcut> GetShortcutTable(uint32_t id, const Pointer& resource);
  // A new view from the layout of a kind-4 item, made by the view factory; a new window from
  // a kind-5 item, made by the window factory. The factories' errors propagate.
  static std::shared_ptr<QVViewInterface> CreateView(uint32_t id, const Pointer& resource);
  static std::shared_ptr<QVWindowInterface> CreateWindow(uint32_t id, const Pointer& resource);
  // The module's own information: the kind-10 record the module-information reference
  // names. Every module record of that group is read on first need and kept; `out` then
  // shares the kept values.
  static void GetModuleInfo(QVModuleInfo& out, const Pointer& resource);

  // The lookup of the resource's builders: the same as GetString and GetCommandID.
  void GetString(QVString& out, uint32_t id) override;
  uint32_t GetCommandID(uint32_t reference) override;

  // Opens the record of a kind-2, 4, 5 or 9 item and hands it to `build`.
  static void ReadRecord(uint32_t kind, uint32_t id, const Pointer& resource, const RecordBuilder& build);
  // For the kinds read a group at a time (pieces, cursors, module information): opens every
  // item of the kind in the group, in table order, and hands each record with its index.
  static void ForEachRecord(uint32_t kind, uint32_t group, const Pointer& resource,
                            const RecordVisitor& visit);
  // Field 1 of the module-information reference (top-level entry 3), read once.
  static uint32_t GetModuleInfoReference(const Pointer& resource);

 private:
  struct SCommand {
    QVString owner;
    QVString name;
    uint32_t id = 0;
    bool resolved = false;
  };

  static QVResource& Checked(const Pointer& resource);
  std::shared_ptr<QVStream> GetFile();
  std::shared_ptr<QVResourceGroup> GetGroup(QVImportStream& stream, uint32_t number);
  void ReadTopLevel(QVImportStream& stream, uint32_t id, SResourceLocation& out);
  void LoadCommandTable(QVImportStream& stream);

  QVCriticalSection m_lock;
  QVString m_path;
  std::shared_ptr<QVStream> m_file;
  std::shared_ptr<QVResourceIDTable> m_groupTable;
  std::map<uint32_t, std::shared_ptr<QVResourceGroup>> m_groups;
  bool m_commandTableLoaded = false;
  std::vector<SCommand> m_commands;
  bool m_moduleInfoReferenceLoaded = false;
  uint32_t m_moduleInfoReference = 0;
};

}  // namespace Quivane
