#include "imagefile/ImageFormatID.h"

namespace Quivane {

namespace {

struct SFormatName {
  const char* name;
  const char* id;
};

// In the order they are tested.
constexpr SFormatName kFormats[] = {
    {"bmp", "56E91E63-0B6E-4367-B799-E21514EFB1BF"},   {"dib", "56E91E63-0B6E-4367-B799-E21514EFB1BF"},
    {"jpg", "B386C7E5-C44F-4303-B57F-80F556B56A8F"},   {"jpeg", "B386C7E5-C44F-4303-B57F-80F556B56A8F"},
    {"png", "4B038DEC-1BC2-405B-8BF9-B4E8E643B529"},   {"tif", "CD9B799B-4BEE-4063-A9DE-3AB63ECCAF71"},
    {"tiff", "CD9B799B-4BEE-4063-A9DE-3AB63ECCAF71"},  {"tga", "866A6983-216B-42F4-904C-80BB270AB12F"},
    {"print", "ECC5EEA0-915A-47BB-9D8B-0F4D44847FFF"},
};

}  // namespace

QVString GetImageFormatID(const QVString& name) {
  for (const SFormatName& format : kFormats)
    if (QVString::IsEqual(name, QVString(format.name), QVString::kIgnoreCase)) return QVString(format.id);
  return QVString();
}

bool FindImageFormatID(QVString& out, const QVString& name) {
  QVString id = GetImageFormatID(name);
  if ((id.GetLength() == 0)) return false;
  out = id;
  return true;
}

}  // namespace Quivane
