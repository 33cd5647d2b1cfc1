#include "raster/QVChannel.h"

#include "foundation/QVException.h"

namespace Quivane {
namespace {

constexpr int16_t kBadArgument = 2;

void RequireDepth(int depth) {
  if (depth < 1 || depth > 32) ThrowQVException(kBadArgument);
}

}  // namespace

QVChannel QVChannel::FromBits(uint32_t x, int depth) {
  QVChannel channel;
  channel.SetBits(x, depth);
  return channel;
}

void QVChannel::SetBits(uint32_t x, int depth) { m_value = Replicate(x, depth); }

uint32_t QVChannel::GetBits(int depth) const {
  RequireDepth(depth);
  return depth == 32 ? m_value : m_value >> (32 - depth);
}

uint32_t QVChannel::Replicate(uint32_t x, int depth) {
  RequireDepth(depth);
  if (depth < 32 && (x >> depth) != 0) ThrowQVException(kBadArgument);
  switch (depth) {
    case 8:
      return x * 0x01010101u;
    case 16:
      return x * 0x00010001u;
    case 32:
      return x;
    default:
      break;
  }
  // Each copy starts `depth` bits below the previous one; `shift` is where the copy's
  // lowest bit lands, negative for the final copy that runs off bit 0.
  uint32_t value = 0;
  for (int offset = 0; offset < 32; offset += depth) {
    const int shift = 32 - offset - depth;
    value |= shift >= 0 ? x << shift : x >> -shift;
  }
  return value;
}

}  // namespace Quivane
