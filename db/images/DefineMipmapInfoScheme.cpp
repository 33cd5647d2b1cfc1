#include "db/images/DefineMipmapInfoScheme.h"

#include "db/QVElementScheme.h"
#include "db/QVElementSchemeArray.h"
#include "db/QVParameterScheme.h"
#include "raster/QVVOffscreenStorage.h"

namespace Quivane {
namespace {

constexpr uint32_t kOwnedByCanvasAndLayer = 7;
constexpr int32_t kLockType = 1;

}  // namespace

std::shared_ptr<QVElementScheme> DefineMipmapInfoScheme(
    const std::shared_ptr<QVElementSchemeArray>& schemes) {
  std::shared_ptr<QVElementScheme> offscreen = schemes->Find(QVString(u"Offscreen"));
  if (!offscreen) {
    QVVOffscreenStorage::DefineSchemes(*schemes);
    offscreen = schemes->Find(QVString(u"Offscreen"));
  }
  const std::shared_ptr<QVElementScheme> mipmap = schemes->FindOrCreate(QVString(u"MipmapInfo"), 0);
  mipmap->SetOwnerFlags(kOwnedByCanvasAndLayer);
  mipmap->AddParameter(QVString(u"ThisScale"), QVParameterScheme::kDataDouble, 0, kLockType, 0);
  mipmap->AddLinkParameter(QVString(u"Offscreen"), offscreen, kLockType, 0);
  mipmap->AddParameter(QVString(u"NextIndex"), QVParameterScheme::kDataInteger,
                       QVParameterScheme::kFlagSelfLink | QVParameterScheme::kFlagLink, kLockType, 0);
  return mipmap;
}

}  // namespace Quivane
