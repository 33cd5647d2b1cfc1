// A plug-in for the export-stream tests: it calls one entry of the stream service table it
// is given, found by byte offset as plug-ins find them, with the entry's own C signature.
#include <cstdint>
#include <cstring>

namespace {

template <class Function>
Function EntryAt(const void* table, int32_t offset) {
  void* entry;
  std::memcpy(&entry, static_cast<const uint8_t*>(table) + offset, sizeof(entry));
  return reinterpret_cast<Function>(entry);
}

}  // namespace

// `a` and `b` are the entry's arguments after the handle (create: path pointer and length;
// write bytes: pointer and count). The entry's result, or 0 for an entry without one.
extern "C" __attribute__((visibility("default"))) int64_t StreamPlugInCall(const void* table, int32_t offset,
                                                                           void* handle, uint64_t a,
                                                                           uint64_t b) {
  const auto value32 = static_cast<uint32_t>(a);
  switch (offset) {
    case 4:
      return reinterpret_cast<intptr_t>(EntryAt<void* (*)(const char16_t*, int32_t)>(table, offset)(
          reinterpret_cast<const char16_t*>(a), static_cast<int32_t>(b)));
    case 12:
    case 116:
      EntryAt<void (*)(void*)>(table, offset)(handle);
      return 0;
    case 20:
    case 100:
      return EntryAt<int64_t (*)(void*)>(table, offset)(handle);
    case 28:
      return EntryAt<int32_t (*)(void*, uint64_t)>(table, offset)(handle, a);
    case 36:
    case 44:
    case 52:
    case 68:
    case 76:
      EntryAt<void (*)(void*, uint32_t)>(table, offset)(handle, value32);
      return 0;
    case 60:
    case 84:
      EntryAt<void (*)(void*, uint64_t)>(table, offset)(handle, a);
      return 0;
    case 92:
      EntryAt<void (*)(void*, const void*, int32_t)>(table, offset)(handle, reinterpret_cast<const void*>(a),
                                                                    static_cast<int32_t>(b));
      return 0;
    case 108:
      EntryAt<void (*)(void*, int64_t)>(table, offset)(handle, static_cast<int64_t>(a));
      return 0;
    default:
      return -99;
  }
}
