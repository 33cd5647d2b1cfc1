#include "appcore/resources/QVImportResourceStream.h"

#include <cassert>

#include "appcore/SPoint.h"
#include "appcore/SRect.h"
#include "appcore/SSize.h"
#include "foundation/QVData.h"
#include "foundation/QVException.h"
#include "foundation/QVImportStream.h"
#include "foundation/QVTextEncoding.h"
#include "raster/QVRGBColor.h"

namespace Quivane {

namespace {

constexpr int64_t kFieldEntryBytes = 10;

// Offsets are signed, so a damaged one may point before the file: that is malformed input
// (code 1), not the caller's mistake the import stream reports for a negative position.
void MoveTo(QVImportStream& stream, int64_t position) {
  if (position < 0) ThrowQVException(1);
  stream.SetPosition(position);
}

int64_t BytesLeft(QVImportStream& stream) { return stream.GetLength() - stream.GetPosition(); }

int32_t ReadInt32At(QVImportStream& stream) { return static_cast<int32_t>(stream.ReadUInt32()); }

}  // namespace

QVImportResourceStream::QVImportResourceStream(QVImportStream& stream)
    : m_stream(&stream), m_start(stream.GetPosition()), m_dataStart(m_start) {
  ReadRecord(0);
}

QVImportResourceStream::QVImportResourceStream(int32_t position, QVImportResourceStream& parent)
    : m_stream(parent.m_stream), m_start(0), m_dataStart(0) {
  // Callers walk nested records recursively (menus in menus): a bounded depth keeps a
  // damaged file from exhausting the stack.
  if (parent.m_depth >= kMaxDepth) ThrowQVException(1);
  if (parent.SeekField(position, kTypeRecord)) {
    m_start = m_stream->GetPosition();
    ReadRecord(parent.m_depth + 1);
  } else {
    m_start = m_stream->GetPosition();
    m_dataStart = m_start;
    m_depth = parent.m_depth + 1;
  }
}

QVImportResourceStream::~QVImportResourceStream() {
  // A damaged size may point before the file; the stream then stays where it is.
  int64_t end = m_start + m_size;
  if (end >= 0) m_stream->SetPosition(end);
}

void QVImportResourceStream::ReadRecord(int32_t depth) {
  m_depth = depth;
  m_size = ReadInt32At(*m_stream);
  int32_t typeNameOffset = ReadInt32At(*m_stream);
  int32_t fieldTableOffset = ReadInt32At(*m_stream);
  int32_t dataOffset = ReadInt32At(*m_stream);
  MoveTo(*m_stream, m_start + typeNameOffset);
  ReadUTF8(*m_stream, m_typeName);
  ReadFieldTable(m_start + fieldTableOffset);
  m_dataStart = m_start + dataOffset;
}

void QVImportResourceStream::ReadFieldTable(int64_t position) {
  MoveTo(*m_stream, position);
  int32_t count = ReadInt32At(*m_stream);
  if (count <= 0) return;
  if (count > BytesLeft(*m_stream) / kFieldEntryBytes) ThrowQVException(1);
  m_fields.resize(static_cast<size_t>(count));
  for (SField& field : m_fields) {
    field.offset = ReadInt32At(*m_stream);
    field.size = ReadInt32At(*m_stream);
    field.type = m_stream->ReadUInt16();
  }
}

void QVImportResourceStream::ReadUTF8(QVImportStream& stream, QVString& out) {
  uint32_t length = stream.ReadUInt32();
  if (length > static_cast<uint64_t>(BytesLeft(stream)) || length > INT32_MAX) ThrowQVException(1);
  QVData bytes;
  stream.ReadBytes(bytes.SetSize(static_cast<int32_t>(length)), static_cast<int32_t>(length));
  QVTextEncoding::FromUTF8(out, bytes);
}

bool QVImportResourceStream::SeekField(int32_t position, uint16_t type) {
  if (position < 0 || position >= static_cast<int32_t>(m_fields.size())) return false;
  const SField& field = m_fields[static_cast<size_t>(position)];
  if (field.type != type) return false;
  // Sign-extended and in 64 bits, so no offset or size can wrap the test around.
  int64_t room = m_start + int64_t{m_size} - m_dataStart - int64_t{field.offset};
  if (room < int64_t{field.size}) return false;
  MoveTo(*m_stream, m_dataStart + field.offset);
  return true;
}

bool QVImportResourceStream::IsTypeName(const QVString& name) const {
  return QVString::IsEqual(m_typeName, name);
}

uint16_t QVImportResourceStream::GetFieldType(int32_t position) const {
  if (position < 0 || position >= static_cast<int32_t>(m_fields.size())) return 0;
  return m_fields[static_cast<size_t>(position)].type;
}

int32_t QVImportResourceStream::ReadInt32(int32_t position) {
  return SeekField(position, kTypeInt32) ? ReadInt32At(*m_stream) : 0;
}

uint32_t QVImportResourceStream::ReadID(int32_t position) {
  return SeekField(position, kTypeID) ? m_stream->ReadUInt32() : 0;
}

int64_t QVImportResourceStream::ReadInt64(int32_t position) {
  return SeekField(position, kTypeInt64) ? m_stream->ReadInt64() : 0;
}

uint16_t QVImportResourceStream::ReadUInt16(int32_t position) {
  return SeekField(position, kTypeUInt16) ? m_stream->ReadUInt16() : 0;
}

void QVImportResourceStream::ReadPoint(int32_t position, SPoint& out) {
  out = SPoint();
  if (!SeekField(position, kTypePoint)) return;
  out.x = ReadInt32At(*m_stream);
  out.y = ReadInt32At(*m_stream);
}

void QVImportResourceStream::ReadSize(int32_t position, SSize& out) {
  out = SSize();
  if (!SeekField(position, kTypeSize)) return;
  out.width = ReadInt32At(*m_stream);
  out.height = ReadInt32At(*m_stream);
}

void QVImportResourceStream::ReadRect(int32_t position, SRect& out) {
  out = SRect();
  if (!SeekField(position, kTypeRect)) return;
  out.left = ReadInt32At(*m_stream);
  out.top = ReadInt32At(*m_stream);
  out.right = ReadInt32At(*m_stream);
  out.bottom = ReadInt32At(*m_stream);
}

void QVImportResourceStream::ReadColor(int32_t position, QVRGBColor& out) {
  out = QVRGBColor();
  if (!SeekField(position, kTypeColor)) return;
  uint32_t red = m_stream->ReadUInt32();
  uint32_t green = m_stream->ReadUInt32();
  uint32_t blue = m_stream->ReadUInt32();
  out.SetRaw(red, green, blue);
}

void QVImportResourceStream::ReadText(int32_t position, QVString& out) {
  if (!SeekField(position, kTypeText)) {
    out = QVString();
    return;
  }
  ReadUTF8(*m_stream, out);
}

std::unique_ptr<QVResourceRecord> QVImportResourceStream::OpenRecord(int32_t position) {
  return std::make_unique<QVImportResourceStream>(position, *this);
}

}  // namespace Quivane
