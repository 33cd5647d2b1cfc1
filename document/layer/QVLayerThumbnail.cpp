#include "document/layer/QVLayerThumbnail.h"

namespace Quivane {
namespace {

QVLayerThumbnail::SMakers& Makers() {
  static QVLayerThumbnail::SMakers makers;
  return makers;
}

}  // namespace

void QVLayerThumbnail::InstallMakers(const SMakers& makers) { Makers() = makers; }

const QVLayerThumbnail::SMakers& QVLayerThumbnail::GetMakers() { return Makers(); }

}  // namespace Quivane
