// The binary record of vector objects: big-endian, framed by stored sizes and offsets so
// that a reader steps over kind data longer than it knows.
#include <cassert>
#include <cmath>
#include <vector>

#include "foundation/QVData.h"
#include "foundation/QVDataStream.h"
#include "foundation/QVException.h"
#include "foundation/QVExportStream.h"
#include "foundation/QVImportStream.h"
#include "vector/QVVectorObject.h"

namespace Quivane {
namespace {

constexpr int16_t kBadData = 1;
// Bytes of the node fields, and the offset of the object's kind data.
constexpr uint32_t kCurveFields = 88;
constexpr uint32_t kObjectFields = 72;

void WriteRect(QVExportStream& stream, const SRect& rect) {
  stream.WriteInt32(rect.left);
  stream.WriteInt32(rect.top);
  stream.WriteInt32(rect.right);
  stream.WriteInt32(rect.bottom);
}

SRect ReadRect(QVImportStream& stream) {
  SRect rect;
  rect.left = static_cast<int32_t>(stream.ReadUInt32());
  rect.top = static_cast<int32_t>(stream.ReadUInt32());
  rect.right = static_cast<int32_t>(stream.ReadUInt32());
  rect.bottom = static_cast<int32_t>(stream.ReadUInt32());
  return rect;
}

void WriteColour(QVExportStream& stream, const QVRGBColor& colour) {
  stream.WriteUInt32(colour.GetRed());
  stream.WriteUInt32(colour.GetGreen());
  stream.WriteUInt32(colour.GetBlue());
}

QVRGBColor ReadColour(QVImportStream& stream) {
  const uint32_t r = stream.ReadUInt32();
  const uint32_t g = stream.ReadUInt32();
  const uint32_t b = stream.ReadUInt32();
  return QVRGBColor::FromRaw(r, g, b);
}

void WriteNode(QVExportStream& stream, const QVVectorCurve& node) {
  stream.WriteDouble(node.x);
  stream.WriteDouble(node.y);
  WriteRect(stream, node.bounds);
  stream.WriteUInt32(node.flags & QVVectorCurve::kStoredMask);
  for (const float value :
       {node.pressure, node.tilt, node.velocity, node.rotation, node.fade, node.size, node.density,
        node.tipLength, node.tipDirectionX, node.tipDirectionY, node.plotCarry}) {
    stream.WriteFloat(value);
  }
  stream.WriteInt32(node.plotSeed);
  stream.WriteInt32(node.plotCount);
}

void ReadNode(QVImportStream& stream, QVVectorCurve& node) {
  node.x = stream.ReadDouble();
  node.y = stream.ReadDouble();
  if (!std::isfinite(node.x) || !std::isfinite(node.y)) ThrowQVException(kBadData);
  node.bounds = ReadRect(stream);
  node.flags = stream.ReadUInt32();
  for (float* value :
       {&node.pressure, &node.tilt, &node.velocity, &node.rotation, &node.fade, &node.size, &node.density,
        &node.tipLength, &node.tipDirectionX, &node.tipDirectionY, &node.plotCarry}) {
    *value = stream.ReadFloat();
  }
  node.plotSeed = static_cast<int32_t>(stream.ReadUInt32());
  node.plotCount = static_cast<int32_t>(stream.ReadUInt32());
}

std::shared_ptr<QVDataStream> NewBuffer() { return std::make_shared<QVDataStream>(); }

}  // namespace

std::shared_ptr<QVData> QVVectorObject::Serialize() const {
  // The first node measures the curve record.
  auto firstBuffer = NewBuffer();
  uint32_t curveSize = 0;
  uint32_t curveDataOffset = 0;
  std::vector<uint8_t> firstBytes;
  if (const QVVectorCurve* first = GetFirstCurve()) {
    QVExportStream stream(firstBuffer);
    WriteNode(stream, *first);
    stream.Flush();
    curveDataOffset = static_cast<uint32_t>(stream.GetPosition());
    first->WriteKindData(stream);
    stream.Flush();
    curveSize = static_cast<uint32_t>(stream.GetLength());
  }
  auto headBuffer = NewBuffer();
  {
    QVExportStream stream(headBuffer);
    stream.WriteUInt32(curveSize);
    stream.WriteUInt32(curveDataOffset);
    stream.WriteUInt32(static_cast<uint32_t>(GetCurveCount()));
    stream.WriteUInt32(flags & kStoredMask);
    WriteRect(stream, m_bounds);
    WriteColour(stream, m_main);
    WriteColour(stream, m_sub);
    stream.WriteDouble(m_opacity);
    stream.Flush();
    assert(stream.GetLength() == kObjectFields - 8);
    WriteKindData(stream);
    stream.Flush();
  }
  const auto headLength = static_cast<uint32_t>(headBuffer->GetLength());
  auto out = NewBuffer();
  {
    // The whole record in one allocation.
    QVData reserved;
    reserved.Reserve(static_cast<int32_t>(8 + headLength + int64_t{curveSize} * GetCurveCount()));
    out->SwapData(reserved);
  }
  {
    QVExportStream stream(out);
    stream.WriteUInt32(headLength + 8);
    stream.WriteUInt32(kObjectFields);
    stream.WriteBytes(headBuffer->GetBuffer(), static_cast<int32_t>(headLength));
    if (const QVVectorCurve* first = GetFirstCurve()) {
      stream.WriteBytes(firstBuffer->GetBuffer(), static_cast<int32_t>(curveSize));
      for (const QVVectorCurve* node = first->next; node != nullptr; node = node->next) {
        WriteNode(stream, *node);
        node->WriteKindData(stream);
      }
    }
    stream.Flush();
  }
  auto data = std::make_shared<QVData>();
  out->SwapData(*data);
  return data;
}

QVVectorObject* QVVectorObject::Deserialize(QVImportStream& stream, int64_t& position, int64_t length,
                                            QVVectorOwner* owner, QVVectorList<QVVectorObject>& list) {
  const int64_t start = position;
  stream.SetPosition(start);
  const int64_t headerSize = stream.ReadUInt32();
  const int64_t objectDataOffset = stream.ReadUInt32();
  const int64_t curveSize = stream.ReadUInt32();
  const int64_t curveDataOffset = stream.ReadUInt32();
  const int64_t curveCount = stream.ReadUInt32();
  // The framing must hold before anything is built: the record lies inside the value, the
  // common fields inside its header, every part where its offset says.
  // Unsigned: two 32-bit sizes multiply to at most 2^64 - 2^33 + 1.
  const uint64_t wholeSize = static_cast<uint64_t>(headerSize) +
                             static_cast<uint64_t>(curveCount) * static_cast<uint64_t>(curveSize);
  const bool framed = headerSize >= kObjectFields && objectDataOffset >= kObjectFields &&
                      objectDataOffset <= headerSize && wholeSize <= static_cast<uint64_t>(length - start) &&
                      (curveCount == 0 || (curveSize >= kCurveFields && curveDataOffset >= kCurveFields &&
                                           curveDataOffset <= curveSize));
  if (!framed) ThrowQVException(kBadData);
  position = start + static_cast<int64_t>(wholeSize);

  const uint32_t storedFlags = stream.ReadUInt32();
  QVVectorObject* object = list.Append();
  try {
    object->Initialize(owner, storedFlags);
    object->m_bounds = ReadRect(stream);
    object->m_main = ReadColour(stream);
    object->m_sub = ReadColour(stream);
    object->m_opacity = stream.ReadDouble();
    stream.SetPosition(start + objectDataOffset);
    object->ReadKindData(stream);
    if (stream.GetPosition() > start + headerSize) ThrowQVException(kBadData);
    for (int64_t i = 0; i < curveCount; ++i) {
      const int64_t recordStart = start + headerSize + i * curveSize;
      const int64_t recordEnd = recordStart + curveSize;
      QVVectorCurve* node = object->AppendCurve();
      stream.SetPosition(recordStart);
      ReadNode(stream, *node);
      stream.SetPosition(recordStart + curveDataOffset);
      node->ReadKindData(stream, recordEnd);
      if (stream.GetPosition() > recordEnd) ThrowQVException(kBadData);
    }
  } catch (...) {
    // Only whole objects stay in the list.
    list.Remove(object);
    throw;
  }
  stream.SetPosition(position);
  return object;
}

std::shared_ptr<QVData> QVVectorObject::SerializeObjects(const QVVectorList<QVVectorObject>& list) {
  std::vector<std::shared_ptr<QVData>> records;
  int64_t total = 0;
  for (const QVVectorObject* object = list.GetFirst(); object != nullptr; object = object->next) {
    records.push_back(object->Serialize());
    total += records.back()->GetSize();
  }
  if (records.size() == 1) return records.front();
  auto data = std::make_shared<QVData>();
  data->Reserve(static_cast<int32_t>(total));
  for (const auto& record : records) data->Append(*record);
  return data;
}

void QVVectorObject::LoadObjects(const QVData& data, QVVectorOwner* owner,
                                 QVVectorList<QVVectorObject>& list) {
  auto buffer = std::make_shared<QVDataStream>();
  QVData copy(data);
  buffer->SwapData(copy);
  QVImportStream stream(buffer);
  const int64_t length = data.GetSize();
  int64_t position = 0;
  while (position < length) Deserialize(stream, position, length, owner, list);
}

}  // namespace Quivane
