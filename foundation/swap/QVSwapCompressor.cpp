#include "foundation/swap/QVSwapCompressor.h"

namespace Quivane {

QVSwapCompressor::~QVSwapCompressor() = default;

void QVSwapCompressor::Compress(uint8_t*, int32_t&, const uint8_t*, int32_t) {}

void QVSwapCompressor::Decompress(uint8_t*, int32_t, const uint8_t*, int32_t) {}

}  // namespace Quivane
