#pragma once

#include <cstdint>
#include <string_view>

#include "foundation/QVString.h"

namespace Quivane {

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

}  // namespace Quivane
