#pragma once

#include <memory>

namespace Quivane {

class QVData;
class QVString;

// A file's complete content, read with shared reading. QVFileException 103 when the file
// cannot be opened, 100 when it ends early; QVException 2 for a file too large for a buffer.
std::shared_ptr<QVData> ReadWholeFile(const QVString& path);
// Writes the bytes as the file's whole content, creating the file when it is missing and
// cutting off what an existing file held beyond them. File failures as QVFileStream raises.
void WriteWholeFile(const QVString& path, const QVData& data);

}  // namespace Quivane
