// The binary record of vector objects: big-endian, framed by stored sizes and offsets so
// that a reader steps over kind data longer than it knows.
#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>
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

// The fixed fields are coded here straight into (and out of) the value; only the kind data
// of objects and nodes, whose length the classes decide, goes through the streams.
template <class T>
T BigEndian(T value) {
  if constexpr (std::endian::native == std::endian::big) return value;
  if constexpr (sizeof(T) == 4) return __builtin_bswap32(value);
  return __builtin_bswap64(value);
}

uint8_t* PutUInt32(uint8_t* out, uint32_t value) {
  value = BigEndian(value);
  std::memcpy(out, &value, sizeof value);
  return out + sizeof value;
}

uint8_t* PutDouble(uint8_t* out, double value) {
  const uint64_t bits = BigEndian(std::bit_cast<uint64_t>(value));
  std::memcpy(out, &bits, sizeof bits);
  return out + sizeof bits;
}

uint8_t* PutRect(uint8_t* out, const SRect& rect) {
  for (const int32_t edge : {rect.left, rect.top, rect.right, rect.bottom})
    out = PutUInt32(out, static_cast<uint32_t>(edge));
  return out;
}

uint8_t* PutColour(uint8_t* out, const QVRGBColor& colour) {
  return PutUInt32(PutUInt32(PutUInt32(out, colour.GetRed()), colour.GetGreen()), colour.GetBlue());
}

uint32_t GetUInt32(const uint8_t* in) {
  uint32_t value;
  std::memcpy(&value, in, sizeof value);
  return BigEndian(value);
}

double GetDouble(const uint8_t* in) {
  uint64_t bits;
  std::memcpy(&bits, in, sizeof bits);
  return std::bit_cast<double>(BigEndian(bits));
}

SRect GetRect(const uint8_t* in) {
  return SRect{static_cast<int32_t>(GetUInt32(in)), static_cast<int32_t>(GetUInt32(in + 4)),
               static_cast<int32_t>(GetUInt32(in + 8)), static_cast<int32_t>(GetUInt32(in + 12))};
}

QVRGBColor GetColour(const uint8_t* in) {
  return QVRGBColor::FromRaw(GetUInt32(in), GetUInt32(in + 4), GetUInt32(in + 8));
}

uint8_t* PutNode(uint8_t* out, const QVVectorCurve& node) {
  out = PutRect(PutDouble(PutDouble(out, node.x), node.y), node.bounds);
  out = PutUInt32(out, node.flags & QVVectorCurve::kStoredMask);
  for (const float value :
       {node.pressure, node.tilt, node.velocity, node.rotation, node.fade, node.size, node.density,
        node.tipLength, node.tipDirectionX, node.tipDirectionY, node.plotCarry}) {
    out = PutUInt32(out, std::bit_cast<uint32_t>(value));
  }
  return PutUInt32(PutUInt32(out, static_cast<uint32_t>(node.plotSeed)),
                   static_cast<uint32_t>(node.plotCount));
}

void GetNode(const uint8_t* in, QVVectorCurve& node) {
  node.x = GetDouble(in);
  node.y = GetDouble(in + 8);
  if (!std::isfinite(node.x) || !std::isfinite(node.y)) ThrowQVException(kBadData);
  node.bounds = GetRect(in + 16);
  node.flags = GetUInt32(in + 32);
  in += 36;
  for (float* value :
       {&node.pressure, &node.tilt, &node.velocity, &node.rotation, &node.fade, &node.size, &node.density,
        &node.tipLength, &node.tipDirectionX, &node.tipDirectionY, &node.plotCarry}) {
    *value = std::bit_cast<float>(GetUInt32(in));
    in += 4;
  }
  node.plotSeed = static_cast<int32_t>(GetUInt32(in));
  node.plotCount = static_cast<int32_t>(GetUInt32(in + 4));
}

std::shared_ptr<QVDataStream> NewBuffer() { return std::make_shared<QVDataStream>(); }

// A stream over the bytes, sharing their storage.
std::shared_ptr<QVDataStream> BufferOf(QVData bytes) {
  auto buffer = NewBuffer();
  buffer->SwapData(bytes);
  return buffer;
}

}  // namespace

std::shared_ptr<QVData> QVVectorObject::Serialize() const {
  auto objectKind = NewBuffer();
  {
    QVExportStream stream(objectKind);
    WriteKindData(stream);
    stream.Flush();
  }
  // All nodes of an object are of one class: the first node's kind data measures every node's.
  auto nodeKinds = NewBuffer();
  QVExportStream kinds(nodeKinds);
  const QVVectorCurve* first = GetFirstCurve();
  if (first != nullptr) first->WriteKindData(kinds);
  const auto kindSize = static_cast<uint32_t>(kinds.GetPosition());
  const auto count = static_cast<uint32_t>(GetCurveCount());
  const uint32_t curveDataOffset = count > 0 ? kCurveFields : 0;
  const uint32_t curveSize = count > 0 ? kCurveFields + kindSize : 0;
  const auto headerSize = static_cast<uint32_t>(kObjectFields + objectKind->GetLength());

  auto data = std::make_shared<QVData>();
  uint8_t* out = data->SetSize(static_cast<int32_t>(headerSize + int64_t{curveSize} * count));
  [[maybe_unused]] uint8_t* const start = out;
  out = PutUInt32(PutUInt32(out, headerSize), kObjectFields);
  out = PutUInt32(PutUInt32(PutUInt32(out, curveSize), curveDataOffset), count);
  out = PutUInt32(out, flags & kStoredMask);
  out = PutDouble(PutColour(PutColour(PutRect(out, m_bounds), m_main), m_sub), m_opacity);
  assert(out == start + kObjectFields);
  std::memcpy(out, objectKind->GetBuffer(), headerSize - kObjectFields);
  out += headerSize - kObjectFields;
  // The nodes go in runs, each node visited once: its fixed fields straight into the record,
  // its kind data into the stream, from which it fills the gaps once the run is complete and
  // still cached. Every run is written from the stream's start, so its bytes stay few and hot.
  const int64_t run = std::max<int64_t>(1, nodeKinds->GetBufferSizeHint() / std::max<uint32_t>(kindSize, 1));
  uint8_t* runStart = out;
  int64_t inRun = 0;
  for (const QVVectorCurve* node = first; node != nullptr; node = node->next) {
    if (node != first) node->WriteKindData(kinds);
    out = PutNode(out, *node) + kindSize;
    if (++inRun < run && node->next != nullptr) continue;
    assert(kinds.GetPosition() == int64_t{kindSize} * inRun);
    if (kindSize > 0) {
      kinds.Flush();
      const uint8_t* gathered = nodeKinds->GetBuffer();
      for (int64_t i = 0; i < inRun; ++i)
        std::memcpy(runStart + i * curveSize + kCurveFields, gathered + i * kindSize, kindSize);
      kinds.SetPosition(0);
    }
    runStart = out;
    inRun = 0;
  }
  assert(out == start + data->GetSize());
  return data;
}

QVVectorObject* QVVectorObject::Deserialize(const QVData& data, QVImportStream& stream, int64_t& position,
                                            QVVectorOwner* owner, QVVectorList<QVVectorObject>& list) {
  const int64_t start = position;
  const int64_t length = data.GetSize();
  // The five sizes that frame the record, then the fixed fields of the object.
  if (length - start < kObjectFields) ThrowQVException(kBadData);
  const uint8_t* record = data.GetBuffer() + start;
  const int64_t headerSize = GetUInt32(record);
  const int64_t objectDataOffset = GetUInt32(record + 4);
  const int64_t curveSize = GetUInt32(record + 8);
  const int64_t curveDataOffset = GetUInt32(record + 12);
  const int64_t curveCount = GetUInt32(record + 16);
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

  QVVectorObject* object = list.Append();
  try {
    object->Initialize(owner, GetUInt32(record + 20));
    object->m_bounds = GetRect(record + 24);
    object->m_main = GetColour(record + 40);
    object->m_sub = GetColour(record + 52);
    object->m_opacity = GetDouble(record + 64);
    stream.SetPosition(start + objectDataOffset);
    object->ReadKindData(stream);
    if (stream.GetPosition() > start + headerSize) ThrowQVException(kBadData);
    for (int64_t i = 0; i < curveCount; ++i) {
      const int64_t recordStart = start + headerSize + i * curveSize;
      const int64_t recordEnd = recordStart + curveSize;
      QVVectorCurve* node = object->AppendCurve();
      GetNode(data.GetBuffer() + recordStart, *node);
      stream.SetPosition(recordStart + curveDataOffset);
      node->ReadKindData(stream, recordEnd);
      if (stream.GetPosition() > recordEnd) ThrowQVException(kBadData);
    }
  } catch (...) {
    // Only whole objects stay in the list.
    list.Remove(object);
    throw;
  }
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
  QVImportStream stream(BufferOf(data));
  int64_t position = 0;
  while (position < data.GetSize()) Deserialize(data, stream, position, owner, list);
}

}  // namespace Quivane
