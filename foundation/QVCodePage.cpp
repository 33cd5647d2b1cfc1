#include "foundation/QVCodePage.h"

#include <iconv.h>

#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>
#include <string>

#include "foundation/QVData.h"
#include "foundation/QVString.h"

namespace Quivane {

namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr char kDefaultCharacter = '?';
constexpr const char* kHostUTF16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

std::atomic<int32_t> g_legacyCodePage{QVCodePage::kDefaultLegacy};

bool IsSystemUTF8(int32_t codePage) { return codePage == QVCodePage::kAnsi || codePage == QVCodePage::kUTF8; }

void AppendCodePoint(std::u16string& text, uint32_t codePoint) {
  if (codePoint < 0x10000) {
    text.push_back(static_cast<char16_t>(codePoint));
  } else {
    text.push_back(static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10)));
    text.push_back(static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF)));
  }
}

// Well-formed UTF-8 per the Unicode tables: the second byte's range depends on the lead,
// which rules out overlong forms, surrogates and code points above U+10FFFF. A bad or cut
// sequence becomes one U+FFFD for its longest valid beginning.
std::u16string DecodeUTF8Leniently(const uint8_t* bytes, int32_t count) {
  std::u16string text;
  text.reserve(static_cast<size_t>(count));
  int32_t i = 0;
  while (i < count) {
    uint8_t lead = bytes[i++];
    if (lead < 0x80) {
      text.push_back(lead);
      continue;
    }
    int need = 0;
    uint8_t low = 0x80, high = 0xBF;
    uint32_t codePoint = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      need = 1, codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      need = 2, codePoint = lead & 0x0F;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      need = 3, codePoint = lead & 0x07;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    }
    bool complete = need > 0;
    for (int k = 0; k < need; ++k) {
      if (i >= count || bytes[i] < low || bytes[i] > high) {
        complete = false;
        break;
      }
      codePoint = (codePoint << 6) | (bytes[i++] & 0x3F);
      low = 0x80, high = 0xBF;
    }
    if (complete) {
      AppendCodePoint(text, codePoint);
    } else {
      text.push_back(kReplacement);
    }
  }
  return text;
}

void AppendUTF8(std::string& bytes, uint32_t codePoint) {
  if (codePoint < 0x80) {
    bytes.push_back(static_cast<char>(codePoint));
  } else if (codePoint < 0x800) {
    bytes.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
    bytes.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else if (codePoint < 0x10000) {
    bytes.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
    bytes.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    bytes.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else {
    bytes.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
    bytes.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
    bytes.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    bytes.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  }
}

// A lone surrogate has no UTF-8 form; it is written as U+FFFD.
std::string EncodeUTF8Leniently(const char16_t* units, int32_t count) {
  std::string bytes;
  bytes.reserve(static_cast<size_t>(count) * 3);
  for (int32_t i = 0; i < count; ++i) {
    char16_t unit = units[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      AppendUTF8(bytes, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      AppendUTF8(bytes, kReplacement);
    } else {
      AppendUTF8(bytes, unit);
    }
  }
  return bytes;
}

class Converter {
 public:
  Converter(const std::string& to, const std::string& from)
      : m_handle(iconv_open(to.c_str(), from.c_str())) {}
  ~Converter() {
    if (IsOpen()) iconv_close(m_handle);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool IsOpen() const { return m_handle != reinterpret_cast<iconv_t>(-1); }

  // Converts all input; `skip` decides how many input bytes an unconvertible piece covers
  // and what stands in its place.
  template <class Skip>
  std::string Run(const char* input, size_t inputSize, Skip skip) {
    std::string output;
    char chunk[1024];
    auto* in = const_cast<char*>(input);
    size_t inLeft = inputSize;
    while (inLeft > 0) {
      char* out = chunk;
      size_t outLeft = sizeof(chunk);
      size_t result = iconv(m_handle, &in, &inLeft, &out, &outLeft);
      output.append(chunk, sizeof(chunk) - outLeft);
      if (result == static_cast<size_t>(-1) && errno != E2BIG) {
        size_t skipped = skip(output, in, inLeft);
        in += skipped;
        inLeft -= skipped;
        iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
      }
    }
    return output;
  }

 private:
  iconv_t m_handle;
};

std::string IconvName(int32_t codePage) { return "CP" + std::to_string(codePage); }

}  // namespace

bool QVCodePage::ToUnicode(QVString& out, int32_t codePage, const uint8_t* bytes, int32_t count) {
  if (count <= 0) {
    out.Empty();
    return true;
  }
  if (IsSystemUTF8(codePage)) {
    std::u16string text = DecodeUTF8Leniently(bytes, count);
    out.Assign(text.data(), static_cast<int32_t>(text.size()));
    return true;
  }
  Converter converter(kHostUTF16, IconvName(codePage));
  if (!converter.IsOpen()) {
    out.Empty();
    return false;
  }
  std::string wide =
      converter.Run(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count),
                    [](std::string& output, const char*, size_t) {
                      char16_t replacement = kReplacement;
                      output.append(reinterpret_cast<const char*>(&replacement), sizeof(replacement));
                      return size_t{1};
                    });
  out.Assign(reinterpret_cast<const char16_t*>(wide.data()), static_cast<int32_t>(wide.size() / 2));
  return true;
}

bool QVCodePage::FromUnicode(QVData& out, int32_t codePage, const char16_t* units, int32_t count) {
  if (count <= 0) {
    out.Empty();
    return true;
  }
  std::string bytes;
  if (IsSystemUTF8(codePage)) {
    bytes = EncodeUTF8Leniently(units, count);
  } else {
    Converter converter(IconvName(codePage), kHostUTF16);
    if (!converter.IsOpen()) {
      out.Empty();
      return false;
    }
    bytes = converter.Run(reinterpret_cast<const char*>(units), static_cast<size_t>(count) * 2,
                          [](std::string& output, const char* at, size_t left) -> size_t {
                            output.push_back(kDefaultCharacter);
                            if (left < 4) return left < 2 ? left : 2;
                            char16_t pair[2];
                            std::memcpy(pair, at, sizeof(pair));
                            bool isPair = pair[0] >= 0xD800 && pair[0] <= 0xDBFF && pair[1] >= 0xDC00 &&
                                          pair[1] <= 0xDFFF;
                            return isPair ? 4 : 2;
                          });
  }
  out.Assign(bytes.data(), static_cast<int32_t>(bytes.size()));
  return true;
}

int32_t QVCodePage::GetLegacyCodePage() { return g_legacyCodePage.load(std::memory_order_relaxed); }

void QVCodePage::SetLegacyCodePage(int32_t codePage) {
  g_legacyCodePage.store(codePage, std::memory_order_relaxed);
}

}  // namespace Quivane
