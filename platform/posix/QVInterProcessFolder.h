#pragma once

#include <string>

namespace Quivane {

class QVString;

// The private folder of the effective user where lock files and message sockets live:
// $QV_INTERPROCESS_DIR when set (tests), else $XDG_RUNTIME_DIR/fennivale, else
// /tmp/fennivale-<uid>. The folder is created with mode 0700 when missing and refused
// (QVException 2) unless it is a real folder owned by the user that nobody else may
// enter, so another user can neither plant nor read these objects.
// The object keeps the folder open; names are resolved against that handle.
class QVInterProcessFolder {
 public:
  QVInterProcessFolder();
  ~QVInterProcessFolder();
  QVInterProcessFolder(const QVInterProcessFolder&) = delete;
  QVInterProcessFolder& operator=(const QVInterProcessFolder&) = delete;

  int GetDescriptor() const { return m_descriptor; }
  const std::string& GetPath() const { return m_path; }

  // Whether a name can stand for one entry of the folder (no separator, no "." or "..").
  static bool IsPlainName(const std::string& name);
  // The UTF-8 bytes of a name, as folder entries and sockets are named.
  static std::string ToEntryName(const QVString& name);

 private:
  static std::string ChoosePath();

  std::string m_path;
  int m_descriptor = -1;
};

}  // namespace Quivane
