#include "foundation/QVStream.h"

namespace Quivane {

QVStream::QVStream(int32_t bufferSizeHint, bool writable, bool readable)
    : m_bufferSizeHint(bufferSizeHint), m_writable(writable), m_readable(readable) {}

QVStream::~QVStream() = default;

}  // namespace Quivane
