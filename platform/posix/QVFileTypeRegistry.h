#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "foundation/QVString.h"

namespace Quivane {

// The user's registry of document types: which program opens a file extension and with
// which icon. It is the text file "registry/classes" in the user's settings folder
// ($XDG_CONFIG_HOME/fennivale, else ~/.config/fennivale), written by the file-association
// helper and only read here. Format, UTF-8, one entry a line:
//
//   # a comment line
//   .vqd=vqdFile
//   vqdFile\shell\open\command="/usr/bin/Fennivale" "%1"
//   vqdFile\DefaultIcon=/usr/bin/Fennivale,2
//
// The key runs up to the first "=", the key's value is the rest of the line as it stands
// (blanks kept; paths in it are the system's, with "/"); keys are compared ignoring the case of A to Z and of
// the full-width A to Z; when a key comes twice the later line holds. Empty lines and lines without "=" are
// ignored.
class QVFileTypeRegistry {
 public:
  // The registry of the user's settings folder; empty when the file cannot be read.
  static QVFileTypeRegistry Load();
  // The registry held in a text of the format above.
  static QVFileTypeRegistry Parse(std::string_view text);
  static std::string GetPath();

  // The value of a key; false when the key is missing.
  bool GetValue(const QVString& key, QVString& value) const;

  // The text with A to Z and the full-width A to Z in lower case.
  static std::u16string FoldCase(std::u16string_view text);

 private:
  std::unordered_map<std::u16string, QVString> m_values;  // by folded key
};

}  // namespace Quivane
