#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

namespace Quivane {

// POSIX ustar archives over raw byte streams; the catalogue's file list packs and
// unpacks its files with these. Entry names travel with backslashes, the archive
// holds them with slashes.

// Appends one regular-file entry holding the rest of `input`. False, with nothing
// written, when a stream has failed, the name does not fit the 100-byte field, or the
// data reaches 4 GiB (the size field cannot hold it).
bool WriteTarEntry(const std::string& owner, const std::string& entryName, std::istream& input,
                   std::ostream& output, uint32_t modificationTime);

// Writes the two zero blocks that end an archive; false when the stream has failed.
bool WriteTarEnd(std::ostream& output);

// Reads the next header. -1 bad header (also a name that is absolute, names a drive,
// climbs out with "..", ends in a separator or holds a zero byte), 0 end of archive, 1 a
// regular file whose data follows, 2 another entry type whose data has been skipped.
// Names longer than the name field are read from the ustar prefix, a GNU long-name entry
// or a pax "path" record; a pax "size" record replaces the size field.
int ReadTarHeader(std::istream& input, std::string& entryName, uint64_t& size);

// Copies an entry's data after a result 1 and moves to the next block; -1, with nothing
// written, when the archive ends before the data does or the input cannot seek (the
// reader moves over padding and skipped entries by seeking).
int ReadTarEntryData(std::istream& input, std::ostream& output, uint64_t size);

}  // namespace Quivane
