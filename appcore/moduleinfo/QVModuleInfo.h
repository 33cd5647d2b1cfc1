#pragma once

#include <cstdint>
#include <memory>

#include "appcore/records/QVResourceLookup.h"
#include "appcore/records/QVResourceRecord.h"
#include "foundation/QVString.h"

namespace Quivane {

// What a module's resource file says about the module: descriptive texts, its version,
// and where its per-user, shared and start-up data folders lie. Texts come from the
// module's localised strings; folders are written relative (":"-separated, starting with
// "." or "..") and resolved under the system's data and document folders. Each value is
// shared and stays null until a record provides it; copies share the values.
class QVModuleInfo {
 public:
  QVModuleInfo() = default;
  virtual ~QVModuleInfo() = default;

  // Fills the values from a record of type "QVModuleInfo"; fields 1 to 12 hold string
  // ids, and a missing field or id 0 leaves its values as they were. A folder text that
  // does not start with "." or ".." raises QVFileException 2, keeping the values filled
  // before it; a string the resource lacks raises its QVException.
  void Load(QVResourceRecord& record, const std::shared_ptr<QVResourceLookup>& resource);

  // Each copies its value into the output; a value never provided empties the output.
  void GetText1(QVString& out) const { Copy(m_text1, out); }
  void GetText2(QVString& out) const { Copy(m_text2, out); }
  void GetText3(QVString& out) const { Copy(m_text3, out); }
  void GetText4(QVString& out) const { Copy(m_text4, out); }
  void GetText5(QVString& out) const { Copy(m_text5, out); }
  // Dot-separated version numbers.
  void GetVersion(QVString& out) const { Copy(m_version, out); }
  void GetText7(QVString& out) const { Copy(m_text7, out); }
  void GetText10(QVString& out) const { Copy(m_text10, out); }
  void GetText11(QVString& out) const { Copy(m_text11, out); }
  // Field 8 under the user's and the common application-data folders.
  void GetUserDataFolder(QVString& out) const { Copy(m_userDataFolder, out); }
  void GetSharedDataFolder(QVString& out) const { Copy(m_sharedDataFolder, out); }
  // Field 9 under the user's and the common documents folders.
  void GetDocumentFolder(QVString& out) const { Copy(m_documentFolder, out); }
  void GetSharedDocumentFolder(QVString& out) const { Copy(m_sharedDocumentFolder, out); }
  // Field 12 under the user's application-data folder.
  void GetStartupFolder(QVString& out) const { Copy(m_startupFolder, out); }

 private:
  using Value = std::shared_ptr<QVString>;

  static void Copy(const Value& value, QVString& out) { out = value ? *value : QVString(); }
  // A new value rather than a write into the old one, which copies may share.
  static void LoadString(Value& slot, const std::shared_ptr<QVResourceLookup>& resource, uint32_t id);
  static void LoadFolder(Value& slot, const QVString& relativePath, int32_t systemFolderKind);

  Value m_text1;
  Value m_text2;
  Value m_text3;
  Value m_text4;
  Value m_text5;
  Value m_version;
  Value m_text7;
  Value m_text10;
  Value m_text11;
  Value m_userDataFolder;
  Value m_documentFolder;
  Value m_sharedDataFolder;
  Value m_sharedDocumentFolder;
  Value m_startupFolder;
};

}  // namespace Quivane
