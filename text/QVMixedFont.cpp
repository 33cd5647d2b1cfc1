#include "text/QVMixedFont.h"

#include "foundation/QVNamedIdentifier.h"
#include "text/TextCharacterClass.h"

namespace Quivane {

namespace {

const QVNamedIdentifier kBaseKey(nullptr, nullptr, 0);
const QVNamedIdentifier kKanaKey(nullptr, nullptr, 0);
const QVNamedIdentifier kIdeographKey(nullptr, nullptr, 0);
const QVNamedIdentifier kSymbolKey(nullptr, nullptr, 0);
const QVNamedIdentifier kPrivateUseKey(nullptr, nullptr, 0);
const QVNamedIdentifier kDigitKey(nullptr, nullptr, 0);
const QVNamedIdentifier kLatinKey(nullptr, nullptr, 0);
const QVNamedIdentifier kPunctuationKey(nullptr, nullptr, 0);
const QVNamedIdentifier kAsciiKey(nullptr, nullptr, 0);

void AppendBase36(std::u16string& out, uint64_t value) {
  constexpr int kDigits = 14;
  char16_t digits[kDigits];
  for (int i = kDigits - 1; i >= 0; --i) {
    const auto digit = static_cast<int>(value % 36);
    digits[i] = static_cast<char16_t>(digit < 10 ? u'0' + digit : u'A' + digit - 10);
    value /= 36;
  }
  out.append(digits, kDigits);
}

uint64_t BigEndian64(const uint8_t* bytes) {
  uint64_t value = 0;
  for (int i = 0; i < 8; ++i) value = value << 8 | bytes[i];
  return value;
}

}  // namespace

int32_t QVMixedFont::BaseKey() { return kBaseKey.GetID(); }

int32_t QVMixedFont::ClassKey(int32_t charClass) {
  switch (charClass) {
    case kCharClassKana:
      return kKanaKey.GetID();
    case kCharClassIdeograph:
      return kIdeographKey.GetID();
    case kCharClassSymbol:
      return kSymbolKey.GetID();
    case kCharClassPrivateUse:
      return kPrivateUseKey.GetID();
    case kCharClassDigit:
      return kDigitKey.GetID();
    case kCharClassLatin:
      return kLatinKey.GetID();
    case kCharClassPunctuation:
      return kPunctuationKey.GetID();
    case kCharClassAscii:
      return kAsciiKey.GetID();
    default:
      return 0;
  }
}

const std::shared_ptr<QVString>& QVMixedFont::GetKey() const {
  if (m_uniqueName && m_uniqueName->GetLength() > 0) return m_uniqueName;
  return m_displayName;
}

void QVMixedFont::SetClassFont(int32_t key, const SInstalledFont& family, double ratio) {
  m_families[key] = std::make_shared<QVFontInfoForMixed>(family, ratio);
  if (key == BaseKey()) return;
  m_mixed = true;
  if (!m_uniqueName || m_uniqueName->GetLength() == 0) {
    m_uniqueName = std::make_shared<QVString>(MakeUniqueFontName(QVUuid()));
  }
}

QVFontInfoForMixed::Pointer QVMixedFont::GetFontInfo(int32_t key) const {
  const auto found = m_families.find(key);
  return found == m_families.end() ? nullptr : found->second;
}

QVFontInfoForMixed::Pointer QVMixedFont::GetFontInfoForChar(char16_t unit) const {
  const int32_t key = ClassKey(GetCharClass(unit));
  if (key != 0) {
    if (QVFontInfoForMixed::Pointer info = GetFontInfo(key)) return info;
  }
  return GetFontInfo(BaseKey());
}

std::shared_ptr<QVString> QVMixedFont::GetFamilyNameForChar(char16_t unit) const {
  const QVFontInfoForMixed::Pointer info = GetFontInfoForChar(unit);
  return info ? std::make_shared<QVString>(info->GetFamilyName()) : nullptr;
}

double QVMixedFont::GetRatioForChar(char16_t unit) const {
  const QVFontInfoForMixed::Pointer info = GetFontInfoForChar(unit);
  return info ? info->GetRatio() : 1.0;
}

QVString MakeUniqueFontName(const QVUuid& uuid) {
  std::u16string name = u":";
  AppendBase36(name, BigEndian64(uuid.GetBytes()));
  AppendBase36(name, BigEndian64(uuid.GetBytes() + 8));
  return QVString(name);
}

}  // namespace Quivane
