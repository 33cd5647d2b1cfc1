#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "appcore/resources/QVResourceIDTable.h"
#include "foundation/QVCriticalSection.h"
#include "foundation/QVString.h"

namespace Quivane {

class QVCursor;
class QVImportResourceStream;
class QVImportStream;
class QVMenu;
class QVPiece;
class QVResourceGroup;
class QVStream;
class QVVOffscreen;

// One module's resource file for one language. Nothing is read before it is asked for:
// the file is opened by the first operation and stays open, and what is read is kept for
// the resource's lifetime. A resource id is group number × 65536 + item index.
//
// Every operation takes the shared resource it works on (QVException 2 when it is empty)
// and holds the resource's lock for its whole duration. The lock is re-entrant, so a
// builder handed a record may fetch texts and images of the same resource. Missing
// groups, kinds and items raise QVException 2; damaged data QVException 1; failures to
// open the file are the file stream's.
class QVResource {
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
  virtual ~QVResource();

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

  // For the builders of the layers above (views, windows, shortcut tables): opens the
  // record of a kind-2, 4, 5 or 9 item and hands it to `build`.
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
