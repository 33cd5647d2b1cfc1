#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/QVString.h"

namespace Quivane {

class QVFileTypeRegistry;

// A code of the logon name of the effective user: every byte of the name as two
// upper-case hexadecimal digits. Names of objects shared between processes end in it,
// so that processes of different users never meet. Empty when the name cannot be read.
void GetUserNameCode(QVString& out);

// The code of the given name bytes; bytes above 127 give their own two digits.
void EncodeUserNameCode(QVString& out, std::string_view nameBytes);

// The number of processors online; at least 1.
int32_t GetSystemProcessorCount();

// The kernel release's first three numbers ("6.1.0-18-amd64" gives 6, 1, 0): the
// third stands for the build number other systems report. False, all zeros, when the
// release cannot be read.
bool GetOSVersion(uint32_t& major, uint32_t& minor, uint32_t& build);
// The same from a release text; numbers missing from it are 0.
bool ParseOSRelease(std::string_view release, uint32_t& major, uint32_t& minor, uint32_t& build);

// The screen's dots per inch, the same both ways, from the "Xft.dpi" resource of the
// display's resource text, which the window system's back end supplies through the reader.
// False without a reader or without the resource; the framework then counts 96 (this is
// its screen-resolution probe).
void SetDisplayResourceReader(std::string (*reader)());
bool GetScreenResolution(int32_t& dotsPerInchX, int32_t& dotsPerInchY);
// The dots per inch a resource text gives ("Xft.dpi:\t144" gives 144; rounded), or 0.
int32_t GetResourceDotsPerInch(std::string_view resources);

// The user's language (the framework's language probe) by the locale of messages (LC_ALL, else LC_MESSAGES,
// else LANG): 1 Japanese (ja_JP), 2 English (en_US), 3 simplified Chinese (zh_CN), 4 traditional Chinese
// (zh_TW), 5 any other; only these exact language and territory pairs count.
int32_t ReadUserLanguage();
// The same for a locale name ("ja_JP.UTF-8" gives 1, "en_GB" gives 5).
int32_t GetLanguageOfLocale(std::string_view locale);

// Whether the document type of the extension is registered to this program with the icon
// of the index, in the user's registry of document types (QVFileTypeRegistry): ".<ext>"
// names "<ext>File", whose "shell\open\command" is the program path, a blank and "%1"
// quoted or not, and whose "DefaultIcon" is the program path, a comma and the index.
// Texts are compared ignoring the case of A to Z and of the full-width A to Z.
bool IsDocumentTypeRegistered(const QVString& extension, int32_t iconIndex);
// The same against a given registry and program path.
bool IsDocumentTypeRegisteredIn(const QVFileTypeRegistry& registry, const QVString& programPath,
                                const QVString& extension, int32_t iconIndex);

// The class name under which the scroll bar view's factory is registered.
void SetScrollBarClassName(QVString& out);

}  // namespace Quivane
