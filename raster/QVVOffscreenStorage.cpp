#include "raster/QVVOffscreenStorage.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <barrier>
#include <cassert>
#include <cstring>
#include <exception>
#include <limits>
#include <thread>

#include "db/QVDB.h"
#include "db/QVDBTable.h"
#include "db/QVDBTableRow.h"
#include "db/QVElementScheme.h"
#include "db/QVElementSchemeArray.h"
#include "db/QVParameterScheme.h"
#include "foundation/QVAllocException.h"
#include "foundation/QVData.h"
#include "foundation/QVDataStream.h"
#include "foundation/QVException.h"
#include "foundation/QVExportStream.h"
#include "foundation/QVImportStream.h"
#include "foundation/swap/QVCompressedMemoryStream.h"
#include "foundation/swap/QVZLibSwapCompressor.h"

namespace Quivane {

namespace {

constexpr int16_t kBadArgument = 2;
constexpr int32_t kAttributeHeaderBytes = 16;
constexpr int32_t kListHeaderBytes = 12;
constexpr int32_t kInitColorHeaderBytes = 20;
constexpr int32_t kValueBytes = 4;
constexpr int32_t kBlockSide = 256;
constexpr int32_t kBlockShift = 8;
// Fewer blocks than this per worker cost more in thread start-up than they save.
constexpr int32_t kBlocksPerWorker = 4;
// A chunk's bytes besides the compressed data: length, names, index, sizes and flags.
constexpr int64_t kChunkFrameBytes = 128;
// The room reserved for one worker's part at most; a larger part grows as it is written.
constexpr int64_t kLargestPartReserve = int64_t{1} << 28;

const QVString kParameterTag(u"Parameter");
const QVString kInitColorTag(u"InitColor");
const QVString kBlockSizeTag(u"BlockSize");
const QVString kBlockStatusTag(u"BlockStatus");

const char* const kLayoutColumns[] = {
    "BlockDataChannelOrder",         "BlockDataChannelBytes",          "BlockDataChannelImageCount",
    "BlockDataPixelBytes",           "BlockDataOffsetImageBlockBytes", "BlockDataOffsetImagePixelBytes",
    "BlockDataOffsetImageRowBytes",  "BlockDataOffsetAlphaPixelBytes", "BlockDataOffsetAlphaRowBytes",
    "BlockDataOffsetImageBlock",     "BlockDataHorizontalBlockWide",   "BlockDataVerticalBlockWide",
    "BlockDataHorizontalBlockShift", "BlockDataVerticalBlockShift"};
constexpr int32_t kImageValueColumns = 10;
// Rows of both tables are keyed by the owning canvas and layer.
constexpr uint32_t kOwnedByCanvasAndLayer = 0x7;

// Gives a scheme its owner flags unless an earlier definition did: a scheme that already
// declares columns is left as it is, because the owner flags add their key columns on
// every call. True when the caller is to declare the data columns now. The test must come
// before the flags are set, as they are columns themselves.
bool BeginDeclaring(QVElementScheme& scheme) {
  if (scheme.GetParameterCount() != 0) return false;
  scheme.SetOwnerFlags(kOwnedByCanvasAndLayer);
  return true;
}

// The fifteen layout fields in stored order.
std::array<int32_t*, 15> LayoutFields(SBlockLayout& l) {
  return {&l.ChannelOrder,         &l.ChannelBytes,          &l.ChannelImageCount,
          &l.PixelBytes,           &l.OffsetImageBlockBytes, &l.OffsetImagePixelBytes,
          &l.OffsetImageRowBytes,  &l.OffsetAlphaPixelBytes, &l.OffsetAlphaRowBytes,
          &l.OffsetImageBlock,     &l.HorizontalBlockWide,   &l.VerticalBlockWide,
          &l.HorizontalBlockShift, &l.VerticalBlockShift,    &l.bitPacked};
}

// The most bytes the chunk of a block can take when it is stored as it is held (one-bit
// blocks are stored expanded, so their chunks may take more).
int64_t LargestChunkBytes(const QVVOffscreenBlock& block) {
  return QVZLibSwapCompressor::GetRequiredCapacity(static_cast<int32_t>(block.GetBufferBytes())) +
         kChunkFrameBytes;
}

int32_t ReadInt32(QVImportStream& stream) { return static_cast<int32_t>(stream.ReadUInt32()); }

std::shared_ptr<QVDataStream> StreamOver(const uint8_t* bytes, int64_t count) {
  auto stream = std::make_shared<QVDataStream>();
  QVData data(bytes, static_cast<int32_t>(count));
  stream->SwapData(data);
  return stream;
}

void WriteCountedList(QVExportStream& stream, const std::vector<int32_t>& values) {
  stream.WriteInt32(kListHeaderBytes);
  stream.WriteInt32(static_cast<int32_t>(values.size()));
  stream.WriteInt32(kValueBytes);
  for (int32_t value : values) stream.WriteInt32(value);
}

// Elements are found by the stored header length and element size, so that a longer
// header or wider elements of a later writer are stepped over. A list reaching past the
// stream is refused.
bool ReadCountedList(QVImportStream& stream, std::vector<int32_t>& out) {
  const int64_t start = stream.GetPosition();
  const int64_t header = ReadInt32(stream);
  const int64_t count = ReadInt32(stream);
  const int64_t size = ReadInt32(stream);
  if (header < kListHeaderBytes || count < 0 || size < kValueBytes) return false;
  if (start + header + count * size > stream.GetLength()) return false;
  out.assign(static_cast<size_t>(count), 0);
  for (int64_t i = 0; i < count; ++i) {
    stream.SetPosition(start + header + i * size);
    out[static_cast<size_t>(i)] = ReadInt32(stream);
  }
  stream.SetPosition(start + header + count * size);
  return true;
}

// A section reader that meets the end of its section has found no section.
template <typename Reader>
int32_t ReadGuarded(Reader reader) {
  try {
    return reader();
  } catch (const QVAllocException&) {
    throw;
  } catch (const QVException&) {
    return 0;
  }
}

// The layout the set-up of a format makes, as it is stored: a one-bit image is stored
// with the 8-bit layout of its format and the one-bit flag.
bool ExpectedLayout(int32_t code, int32_t channelBytes, bool bitPacked, SBlockLayout& out) {
  if (bitPacked) {
    if (code != QVVOffscreen::kSingleChannel && code != QVVOffscreen::kGrayAlpha) return false;
    SetWorkingBlockLayout(out, code);
    out.bitPacked = 1;
    return true;
  }
  const bool knownCode = code == QVVOffscreen::kSingleChannel || code == QVVOffscreen::kGrayAlpha ||
                         code == QVVOffscreen::kFourChannel || code == QVVOffscreen::kCMYK;
  if (!knownCode || (channelBytes != 1 && channelBytes != 2 && channelBytes != 4)) return false;
  QVVOffscreen::Pointer probe = QVVOffscreen::CreateShared();
  probe->Create(0, 0, channelBytes, code);
  out = probe->GetBlockData();
  return true;
}

bool IsValidGrid(int64_t width, int64_t height, int64_t columns, int64_t rows) {
  return width >= 0 && height >= 0 && columns == (width + kBlockSide - 1) >> kBlockShift &&
         rows == (height + kBlockSide - 1) >> kBlockShift && columns * rows <= QVVOffscreen::kMaxBlockCount;
}

void LayOut(QVVOffscreen& offscreen, int32_t width, int32_t height, const SBlockLayout& layout) {
  if (layout.bitPacked != 0) {
    offscreen.CreateBitPacked(static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                              layout.ChannelOrder);
  } else {
    offscreen.Create(static_cast<uint32_t>(width), static_cast<uint32_t>(height), layout.ChannelBytes,
                     layout.ChannelOrder);
  }
}

// Writes the chunks of every block of an image on worker threads and joins them into the
// "BlockData" blob in block order. Compression is nearly all of a save's time, so workers
// take the next block whenever they are free: a worker slowed by a busy machine or by
// blocks that compress slowly holds nobody up. Each writes its chunks into a part of its
// own through one reused scratch buffer. Once all are written the blob is made at its final
// size and every worker copies a share of the chunks into place, so each compressed byte
// is copied once, by all workers at the same time.
class ParallelChunkWriter {
 public:
  ParallelChunkWriter(QVVOffscreen& offscreen, bool refresh, int32_t workers)
      : m_offscreen(offscreen),
        m_layout(offscreen.GetBlockData()),
        m_refresh(refresh),
        m_count(offscreen.GetBlockCount()),
        m_workers(workers),
        m_lengths(static_cast<size_t>(m_count), 0),
        m_pending(static_cast<size_t>(m_count), 0),
        m_partOf(static_cast<size_t>(m_count), 0),
        m_partOffsets(static_cast<size_t>(m_count), 0),
        m_failures(static_cast<size_t>(workers)),
        m_written(workers, Completion{this}) {
    assert(workers >= 1);
    for (int32_t w = 0; w < workers; ++w) m_parts.push_back(std::make_shared<QVDataStream>());
  }

  // `chunkLengths` receives each chunk's length. The first failure of any worker is thrown
  // once all have stopped.
  std::shared_ptr<QVData> Run(std::vector<int32_t>& chunkLengths) {
    {
      std::vector<std::jthread> threads;
      threads.reserve(static_cast<size_t>(m_workers) - 1);
      for (int32_t w = 1; w < m_workers; ++w) {
        try {
          threads.emplace_back([this, w] { Work(w); });
        } catch (...) {
          // Its share of the copying would be left undone, so the save fails; its arrival
          // keeps the others from waiting for it.
          m_failures[static_cast<size_t>(w)] = std::current_exception();
          static_cast<void>(m_written.arrive());
        }
      }
      Work(0);
    }
    for (const std::exception_ptr& failure : m_failures) {
      if (failure) std::rethrow_exception(failure);
    }
    if (m_assemblyFailure) std::rethrow_exception(m_assemblyFailure);
    chunkLengths = m_lengths;
    return m_blob;
  }

 private:
  struct Completion {
    ParallelChunkWriter* writer;
    void operator()() noexcept { writer->Assemble(); }
  };

  void Work(int32_t worker) {
    try {
      WriteChunks(worker);
    } catch (...) {
      m_failures[static_cast<size_t>(worker)] = std::current_exception();
      // The others stop at their next block.
      m_next.store(m_count);
    }
    m_written.arrive_and_wait();
    if (m_target != nullptr) CopyChunks(worker);
  }

  void WriteChunks(int32_t worker) {
    const std::shared_ptr<QVDataStream>& part = m_parts[static_cast<size_t>(worker)];
    // Room for twice a fair share of the largest chunks, so that a part seldom moves;
    // untouched room costs address space only.
    int64_t room = 0;
    for (int32_t i = 0; i < m_count; ++i) room += LargestChunkBytes(m_offscreen.GetBlock(i));
    QVData reserved;
    reserved.Reserve(static_cast<int32_t>(std::min(2 * room / m_workers, kLargestPartReserve)));
    part->SwapData(reserved);
    QVCompressedMemoryStream scratch(0);
    QVExportStream out(part);
    for (int32_t i = m_next++; i < m_count; i = m_next++) {
      QVVOffscreenBlock& block = m_offscreen.GetBlock(i);
      if (m_refresh) block.RefreshMemory();
      const auto index = static_cast<size_t>(i);
      m_partOf[index] = worker;
      m_partOffsets[index] = out.GetPosition();
      if (m_layout.bitPacked != 0) {
        WriteOneBitBlockChunk(out, i, m_lengths[index], m_layout, block, scratch);
      } else {
        block.WriteChunk(out, i, m_lengths[index], scratch);
      }
      m_pending[index] = block.IsUpToDate() != 0 ? 0 : 1;
    }
    out.Flush();
  }

  // Runs once, on the last worker to finish writing: lays the chunks out in block order
  // and makes the blob with the update states at its end.
  void Assemble() noexcept {
    if (std::any_of(m_failures.begin(), m_failures.end(),
                    [](const auto& failure) { return bool(failure); })) {
      return;
    }
    try {
      m_blobOffsets.assign(static_cast<size_t>(m_count) + 1, 0);
      for (size_t i = 0; i < m_lengths.size(); ++i) m_blobOffsets[i + 1] = m_blobOffsets[i] + m_lengths[i];
      auto statusStream = std::make_shared<QVDataStream>();
      {
        QVExportStream status(statusStream);
        status.WriteString(kBlockStatusTag);
        WriteCountedList(status, m_pending);
        status.Flush();
      }
      const int64_t chunkBytes = m_blobOffsets.back();
      const int64_t total = chunkBytes + statusStream->GetLength();
      if (total > std::numeric_limits<int32_t>::max()) ThrowQVException(kBadArgument);
      m_blob = std::make_shared<QVData>();
      uint8_t* target = m_blob->SetSize(static_cast<int32_t>(total));
      std::memcpy(target + chunkBytes, statusStream->GetBuffer(),
                  static_cast<size_t>(statusStream->GetLength()));
      m_target = target;
    } catch (...) {
      m_assemblyFailure = std::current_exception();
    }
  }

  void CopyChunks(int32_t worker) {
    const int64_t first = int64_t{m_count} * worker / m_workers;
    const int64_t end = int64_t{m_count} * (worker + 1) / m_workers;
    for (auto i = static_cast<size_t>(first); i < static_cast<size_t>(end); ++i) {
      const uint8_t* part = m_parts[static_cast<size_t>(m_partOf[i])]->GetBuffer();
      std::memcpy(m_target + m_blobOffsets[i], part + m_partOffsets[i], static_cast<size_t>(m_lengths[i]));
    }
  }

  QVVOffscreen& m_offscreen;
  const SBlockLayout m_layout;
  const bool m_refresh;
  const int32_t m_count;
  const int32_t m_workers;
  std::atomic<int32_t> m_next{0};
  std::vector<std::shared_ptr<QVDataStream>> m_parts;
  // Per block: chunk length, update state, the part holding the chunk and where in it.
  std::vector<int32_t> m_lengths;
  std::vector<int32_t> m_pending;
  std::vector<int32_t> m_partOf;
  std::vector<int64_t> m_partOffsets;
  std::vector<int64_t> m_blobOffsets;
  std::vector<std::exception_ptr> m_failures;
  std::exception_ptr m_assemblyFailure;
  std::shared_ptr<QVData> m_blob;
  uint8_t* m_target = nullptr;
  std::barrier<Completion> m_written;
};

}  // namespace

void QVVOffscreenStorage::DefineSchemes(QVElementSchemeArray& schemes) {
  const auto integer = QVParameterScheme::kDataInteger;
  const std::shared_ptr<QVElementScheme> current = schemes.FindOrCreate(QVString("Offscreen"), 0);
  if (BeginDeclaring(*current)) {
    current->AddParameter(QVString("Attribute"), QVParameterScheme::kDataBinary);
    current->AddParameter(QVString("BlockData"), QVParameterScheme::kDataBinary);
  }
  const std::shared_ptr<QVElementScheme> older = schemes.FindOrCreate(QVString("VOffscreen"), 0);
  if (!BeginDeclaring(*older)) return;
  for (const char* name : {"VOffscreenWidth", "VOffscreenHeight", "VOffscreenHorizontalBlockCount",
                           "VOffscreenVerticalBlockCount", "VOffscreenBlockBinarySize"}) {
    older->AddParameter(QVString(name), integer);
  }
  older->AddParameter(QVString("VOffscreenBlockBinary"), QVParameterScheme::kDataBinary);
  for (const char* name : kLayoutColumns) older->AddParameter(QVString(name), integer);
  for (const char* name :
       {"InitColorDataDoInitialize", "InitColorDataAlphaValue", "InitColorDataImageValueCount"}) {
    older->AddParameter(QVString(name), integer);
  }
  for (int32_t i = 0; i < kImageValueColumns; ++i) {
    const std::string name = "InitColorDataImageValue0" + std::to_string(i);
    older->AddParameter(QVString(name.c_str()), integer);
  }
}

bool QVVOffscreenStorage::Save(QVDB& database, QVVOffscreen& offscreen, bool force) {
  const bool written = SaveToDB(database, offscreen, offscreen.GetRefreshOnSave() != 0, force);
  offscreen.SetRefreshOnSave(0);
  return written;
}

bool QVVOffscreenStorage::SaveToDB(QVDB& database, QVVOffscreen& offscreen, bool refresh, bool force) {
  const std::shared_ptr<QVElementScheme> scheme = offscreen.GetScheme();
  if (!scheme) ThrowQVException(kBadArgument);
  QVDBTable table;
  table.Bind(database, scheme->GetTableName());
  QVDBTableRow row;
  bool isNew = false;
  offscreen.SetRowCondition(table, row, isNew);
  if (!force && !isNew && !offscreen.IsModified()) return false;

  std::vector<int32_t> chunkLengths;
  const std::shared_ptr<QVData> blockData = BuildBlockData(offscreen, refresh, chunkLengths);

  SBlockLayout layout = offscreen.GetBlockData();
  const int32_t expanded = offscreen.IsBitPacked() ? 1 : 0;
  if (expanded != 0) {
    SetWorkingBlockLayout(layout, layout.ChannelOrder);
    layout.bitPacked = 1;
  }
  row.Send(QVString("Attribute"), QVDBVariant(BuildAttribute(offscreen, chunkLengths, layout, expanded)));
  row.Send(QVString("BlockData"), QVDBVariant(blockData));
  offscreen.WriteParameters(database, table, row, true);
  // A forced save (a copy into another file) leaves this document's changes pending.
  if (!force) offscreen.ClearModified();
  return true;
}

std::shared_ptr<QVData> QVVOffscreenStorage::BuildBlockData(QVVOffscreen& offscreen, bool refresh,
                                                            std::vector<int32_t>& chunkLengths) {
  const auto hardware = static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
  ParallelChunkWriter writer(offscreen, refresh,
                             std::clamp(offscreen.GetBlockCount() / kBlocksPerWorker, 1, hardware));
  return writer.Run(chunkLengths);
}

std::shared_ptr<QVData> QVVOffscreenStorage::BuildAttribute(const QVVOffscreen& offscreen,
                                                            const std::vector<int32_t>& chunkLengths,
                                                            const SBlockLayout& layout, int32_t expanded) {
  auto target = std::make_shared<QVDataStream>();
  {
    QVExportStream out(target);
    for (int i = 0; i < 4; ++i) out.WriteInt32(0);
    const int64_t parameterStart = out.GetPosition();
    WriteParameter(out, offscreen, layout, expanded);
    const int64_t initColorStart = out.GetPosition();
    WriteInitColor(out, offscreen.GetInitColor());
    const int64_t blockSizeStart = out.GetPosition();
    WriteBlockSizes(out, chunkLengths);
    const int64_t end = out.GetPosition();
    out.SetPosition(0);
    out.WriteInt32(kAttributeHeaderBytes);
    out.WriteInt32(static_cast<int32_t>(initColorStart - parameterStart));
    out.WriteInt32(static_cast<int32_t>(blockSizeStart - initColorStart));
    out.WriteInt32(static_cast<int32_t>(end - blockSizeStart));
    out.SetPosition(end);
    out.Flush();
  }
  auto data = std::make_shared<QVData>();
  target->SwapData(*data);
  return data;
}

void QVVOffscreenStorage::WriteParameter(QVExportStream& stream, const QVVOffscreen& offscreen,
                                         const SBlockLayout& layout, int32_t expanded) {
  stream.WriteString(kParameterTag);
  stream.WriteInt32(static_cast<int32_t>(offscreen.GetWidth()));
  stream.WriteInt32(static_cast<int32_t>(offscreen.GetHeight()));
  stream.WriteInt32(offscreen.GetHorizontalBlockCount());
  stream.WriteInt32(offscreen.GetVerticalBlockCount());
  SBlockLayout copy = layout;
  for (int32_t* field : LayoutFields(copy)) stream.WriteInt32(*field);
  stream.WriteInt32(expanded);
}

void QVVOffscreenStorage::WriteInitColor(QVExportStream& stream, const SInitColor& fill) {
  stream.WriteString(kInitColorTag);
  const int64_t headerStart = stream.GetPosition();
  stream.WriteInt32(0);
  stream.WriteUInt32(fill.DoInitialize);
  stream.WriteUInt32(fill.AlphaValue);
  stream.WriteInt32(static_cast<int32_t>(fill.ImageValues.size()));
  stream.WriteInt32(kValueBytes);
  const int64_t valuesStart = stream.GetPosition();
  stream.SetPosition(headerStart);
  stream.WriteInt32(static_cast<int32_t>(valuesStart - headerStart));
  stream.SetPosition(valuesStart);
  for (uint32_t value : fill.ImageValues) stream.WriteUInt32(value);
}

void QVVOffscreenStorage::WriteBlockSizes(QVExportStream& stream, const std::vector<int32_t>& chunkLengths) {
  stream.WriteString(kBlockSizeTag);
  WriteCountedList(stream, chunkLengths);
}

int32_t QVVOffscreenStorage::ReadAttribute(const QVData& attribute, SStoredOffscreenAttribute& out) {
  const int64_t size = attribute.GetSize();
  if (size < kAttributeHeaderBytes) return 0;
  QVImportStream header(StreamOver(attribute.GetBuffer(), kAttributeHeaderBytes));
  const int64_t headerLength = ReadInt32(header);
  const int64_t lengths[3] = {ReadInt32(header), ReadInt32(header), ReadInt32(header)};
  if (headerLength < kAttributeHeaderBytes || lengths[0] < 0 || lengths[1] < 0 || lengths[2] < 0 ||
      headerLength + lengths[0] + lengths[1] + lengths[2] > size) {
    return 0;
  }
  const uint8_t* parameter = attribute.GetBuffer() + headerLength;
  const uint8_t* initColor = parameter + lengths[0];
  const uint8_t* blockSize = initColor + lengths[1];
  QVImportStream parameterStream(StreamOver(parameter, lengths[0]));
  QVImportStream initColorStream(StreamOver(initColor, lengths[1]));
  QVImportStream blockSizeStream(StreamOver(blockSize, lengths[2]));
  const int32_t parameterFound = ReadParameter(parameterStream, out);
  const int32_t initColorFound = ReadInitColor(initColorStream, out.initColor);
  const int32_t blockSizeFound = ReadBlockSizes(blockSizeStream, out.blockLengths);
  return parameterFound & initColorFound & blockSizeFound;
}

int32_t QVVOffscreenStorage::ReadParameter(QVImportStream& section, SStoredOffscreenAttribute& out) {
  return ReadGuarded([&] {
    if (!section.ReadStringAndCompare(kParameterTag)) return 0;
    out.width = ReadInt32(section);
    out.height = ReadInt32(section);
    out.horizontalBlockCount = ReadInt32(section);
    out.verticalBlockCount = ReadInt32(section);
    const auto fields = LayoutFields(out.layout);
    for (size_t i = 0; i < 14; ++i) *fields[i] = ReadInt32(section);
    // Earlier writers ended the section before the one-bit and expanded flags.
    out.layout.bitPacked = 0;
    out.expanded = 0;
    const auto more = [&] { return section.GetLength() - section.GetPosition() >= kValueBytes; };
    if (more()) out.layout.bitPacked = ReadInt32(section);
    if (more()) out.expanded = ReadInt32(section);
    return 1;
  });
}

int32_t QVVOffscreenStorage::ReadInitColor(QVImportStream& section, SInitColor& out) {
  return ReadGuarded([&] {
    if (!section.ReadStringAndCompare(kInitColorTag)) return 0;
    const int64_t start = section.GetPosition();
    const int64_t header = ReadInt32(section);
    const uint32_t doInitialize = section.ReadUInt32();
    const uint32_t alpha = section.ReadUInt32();
    const int64_t count = ReadInt32(section);
    const int64_t size = ReadInt32(section);
    if (header < kInitColorHeaderBytes || count < 0 || size < kValueBytes ||
        start + header + count * size > section.GetLength()) {
      return 0;
    }
    out.DoInitialize = doInitialize;
    out.AlphaValue = alpha;
    out.ImageValues.clear();
    for (int64_t i = 0; i < count; ++i) {
      section.SetPosition(start + header + i * size);
      out.ImageValues.push_back(section.ReadUInt32());
    }
    return 1;
  });
}

int32_t QVVOffscreenStorage::ReadBlockSizes(QVImportStream& section, std::vector<int32_t>& out) {
  return ReadGuarded([&] {
    if (!section.ReadStringAndCompare(kBlockSizeTag)) return 0;
    return ReadCountedList(section, out) ? 1 : 0;
  });
}

int32_t QVVOffscreenStorage::ReadBlockStatus(QVImportStream& stream, std::vector<int32_t>& out) {
  return ReadGuarded([&] {
    if (!stream.ReadStringAndCompare(kBlockStatusTag)) return 0;
    return ReadCountedList(stream, out) ? 1 : 0;
  });
}

bool QVVOffscreenStorage::IsValidAttribute(const SStoredOffscreenAttribute& attribute) {
  const SBlockLayout& stored = attribute.layout;
  SBlockLayout expected;
  const bool bitPacked = stored.bitPacked != 0;
  if (!ExpectedLayout(stored.ChannelOrder, stored.ChannelBytes, bitPacked, expected)) return false;
  // One-bit images are always stored expanded, and only they are.
  if (!(stored == expected) || attribute.expanded != (bitPacked ? 1 : 0)) return false;
  if (!IsValidGrid(attribute.width, attribute.height, attribute.horizontalBlockCount,
                   attribute.verticalBlockCount)) {
    return false;
  }
  return static_cast<int64_t>(attribute.blockLengths.size()) ==
         int64_t{attribute.horizontalBlockCount} * attribute.verticalBlockCount;
}

void QVVOffscreenStorage::ReadBlocks(QVVOffscreen& offscreen, QVImportStream& stream, int32_t count,
                                     bool expanded) {
  const SBlockLayout layout = offscreen.GetBlockData();
  for (int32_t i = 0; i < count; ++i) {
    // A chunk of another block is left in the stream for the blocks after this one.
    if (expanded) {
      ReadOneBitBlockChunk(stream, i, layout, offscreen.GetBlock(i));
    } else {
      offscreen.GetBlock(i).ReadChunk(stream, i);
    }
  }
  // Block memory is inflated only when first locked; damaged data found now reads as fill
  // instead of failing whoever draws the block later.
  for (int32_t i = 0; i < count; ++i) {
    if (!offscreen.HasBlockMemory(i)) continue;
    try {
      offscreen.LockBlock(i, false, nullptr);
      offscreen.UnlockBlock(i, false);
    } catch (const QVAllocException&) {
      throw;
    } catch (const QVException&) {
      offscreen.DiscardBlock(i);
    }
  }
}

void QVVOffscreenStorage::ReadBlobs(QVVOffscreen& offscreen, const QVData& attribute,
                                    const QVData& blockData) {
  SStoredOffscreenAttribute stored;
  if (ReadAttribute(attribute, stored) == 0 || !IsValidAttribute(stored)) ThrowQVException(kReadError);
  LayOut(offscreen, stored.width, stored.height, stored.layout);
  offscreen.SetInitColor(stored.initColor);
  const int32_t count = offscreen.GetBlockCount();
  QVImportStream stream(StreamOver(blockData.GetBuffer(), blockData.GetSize()));
  ReadBlocks(offscreen, stream, count, stored.expanded != 0);

  std::vector<int32_t> pending;
  offscreen.SetRefreshOnSave(0);
  if (ReadBlockStatus(stream, pending) != 0) {
    const int32_t known = std::min(count, static_cast<int32_t>(pending.size()));
    for (int32_t i = 0; i < known; ++i) {
      if (pending[static_cast<size_t>(i)] != 0) {
        offscreen.MarkBlockChanged(i);
      } else {
        offscreen.MarkBlockUpToDate(i);
      }
    }
  } else {
    // Without stored states nothing derived can be trusted: the next save refreshes every
    // block.
    offscreen.MarkRectUpToDate(offscreen.GetBounds());
    offscreen.SetRefreshOnSave(1);
  }
  // What was just read is what the document holds.
  offscreen.ClearModified();
}

void QVVOffscreenStorage::LoadFromOffscreenRow(QVDB& database, QVVOffscreen& offscreen, QVDBTable& table,
                                               QVDBTableRow& row) {
  auto attribute = std::make_shared<QVData>();
  auto blockData = std::make_shared<QVData>();
  row.Recv(QVString("Attribute"), QVDBRecvVariant(&attribute));
  row.Recv(QVString("BlockData"), QVDBRecvVariant(&blockData));
  offscreen.LoadColumns(database, table, row, false);
  if (row.GetRecvResult(QVString("Attribute")) != 1) ThrowQVException(kReadError);
  // A row without block data holds an image whose blocks are all fill.
  if (row.GetRecvResult(QVString("BlockData")) != 1 || !blockData) blockData = std::make_shared<QVData>();
  ReadBlobs(offscreen, *attribute, *blockData);
}

void QVVOffscreenStorage::LoadFromVOffscreenRow(QVDB& database, QVVOffscreen& offscreen, QVDBTable& table,
                                                QVDBTableRow& row) {
  int32_t width = 0;
  int32_t height = 0;
  int32_t columns = 0;
  int32_t rows = 0;
  int32_t wholeBlockCount = 0;
  SBlockLayout stored;
  int64_t doInitialize = 0;
  int64_t alpha = 0;
  int32_t valueCount = 0;
  int64_t values[kImageValueColumns] = {};
  row.Recv(QVString("VOffscreenWidth"), QVDBRecvVariant(&width));
  row.Recv(QVString("VOffscreenHeight"), QVDBRecvVariant(&height));
  row.Recv(QVString("VOffscreenHorizontalBlockCount"), QVDBRecvVariant(&columns));
  row.Recv(QVString("VOffscreenVerticalBlockCount"), QVDBRecvVariant(&rows));
  const auto fields = LayoutFields(stored);
  for (size_t i = 0; i < 14; ++i) row.Recv(QVString(kLayoutColumns[i]), QVDBRecvVariant(fields[i]));
  row.Recv(QVString("InitColorDataDoInitialize"), QVDBRecvVariant(&doInitialize));
  row.Recv(QVString("InitColorDataAlphaValue"), QVDBRecvVariant(&alpha));
  row.Recv(QVString("InitColorDataImageValueCount"), QVDBRecvVariant(&valueCount));
  for (int32_t i = 0; i < kImageValueColumns; ++i) {
    const std::string name = "InitColorDataImageValue0" + std::to_string(i);
    row.Recv(QVString(name.c_str()), QVDBRecvVariant(&values[i]));
  }
  const QVString wholeColumn("VOffscreenWholeBlockCount");
  row.Recv(wholeColumn, QVDBRecvVariant(&wholeBlockCount));
  offscreen.LoadColumns(database, table, row, false);
  const bool wholeStored = row.GetRecvResult(wholeColumn) == 1;

  SBlockLayout expected;
  stored.bitPacked = 0;
  if (!ExpectedLayout(stored.ChannelOrder, stored.ChannelBytes, false, expected) || !(stored == expected) ||
      !IsValidGrid(width, height, columns, rows)) {
    ThrowQVException(kReadError);
  }
  SInitColor fill;
  fill.DoInitialize = static_cast<uint32_t>(doInitialize);
  fill.AlphaValue = static_cast<uint32_t>(alpha);
  for (int32_t i = 0; i < std::clamp(valueCount, 0, kImageValueColumns); ++i) {
    fill.ImageValues.push_back(static_cast<uint32_t>(values[i]));
  }
  LayOut(offscreen, width, height, stored);
  offscreen.SetInitColor(fill);

  // The scheme never declared the block count column, so rows written from it lack it;
  // such a row with a block binary holds chunks for its whole grid. A stored count never
  // reaches past the grid.
  const int32_t gridBlocks = offscreen.GetBlockCount();
  const int32_t blockCount = wholeStored ? std::min(wholeBlockCount, gridBlocks) : gridBlocks;
  if (blockCount > 0) {
    int32_t binarySize = 0;
    row.ClearRequests();
    row.Recv(QVString("VOffscreenBlockBinarySize"), QVDBRecvVariant(&binarySize));
    row.ExecuteRecv();
    if (binarySize > 0) {
      auto binary = std::make_shared<QVData>();
      row.ClearRequests();
      row.Recv(QVString("VOffscreenBlockBinary"), QVDBRecvVariant(&binary));
      row.ExecuteRecv();
      if (row.GetRecvResult(QVString("VOffscreenBlockBinary")) != 1 || !binary ||
          binary->GetSize() != binarySize) {
        ThrowQVException(kReadError);
      }
      try {
        QVImportStream stream(StreamOver(binary->GetBuffer(), binary->GetSize()));
        ReadBlocks(offscreen, stream, blockCount, false);
      } catch (const QVException&) {
        ThrowQVException(kReadError);
      }
    }
  }
  offscreen.MarkRectUpToDate(offscreen.GetBounds());
}

QVVOffscreen::Pointer QVVOffscreenStorage::LoadShared(QVDB& database, const std::shared_ptr<QVElement>& owner,
                                                      int32_t index) {
  const std::shared_ptr<QVElementScheme> ownerScheme = owner ? owner->GetScheme() : nullptr;
  const std::shared_ptr<QVElementSchemeArray> schemes = ownerScheme ? ownerScheme->GetSchemeArray() : nullptr;
  const std::shared_ptr<QVElementScheme> scheme = schemes ? schemes->Find(QVString("VOffscreen")) : nullptr;
  if (!scheme || !database.IsTableExist(scheme->GetTableName())) return nullptr;
  QVDBTable table;
  table.Bind(database, scheme->GetTableName());
  QVDBTableRow row;
  if (!SelectElementRow(table, row, scheme, index, owner.get())) return nullptr;
  auto offscreen = QVVOffscreen::CreateShared(scheme, owner, index);
  LoadFromVOffscreenRow(database, *offscreen, table, row);
  return offscreen;
}

}  // namespace Quivane
