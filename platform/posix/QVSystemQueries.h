#pragma once

#include <string_view>

#include "foundation/QVString.h"

namespace Quivane {

// A code of the logon name of the effective user: every byte of the name as two
// upper-case hexadecimal digits. Names of objects shared between processes end in it,
// so that processes of different users never meet. Empty when the name cannot be read.
void GetUserNameCode(QVString& out);

// The code of the given name bytes; bytes above 127 give their own two digits.
void EncodeUserNameCode(QVString& out, std::string_view nameBytes);

}  // namespace Quivane
