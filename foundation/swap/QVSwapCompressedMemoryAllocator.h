#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/QVCriticalSection.h"
#include "foundation/QVString.h"
#include "foundation/swap/QVCompressedMemoryStream.h"
#include "foundation/swap/QVSwapFile.h"

namespace Quivane {

class QVSwapAllocator;
class QVSwapCompressedMemoryBlock;
class QVSwapCompressor;
class QVSwapMemoryBlockCollector;

// The process's swap memory: the allocator of raw block bytes, the allocator of their
// compressed copies, the chunk pool both draw from, and the compressors with their
// buffers. Before Setup nothing is ever evicted.
class QVSwapCompressedMemoryAllocator {
 public:
  static constexpr int32_t kChunkBytes = 1310720;
  static constexpr int64_t kInitialByteLimit = 16777216;
  // A compressed chunk may come out larger than the chunk itself.
  static constexpr int32_t kResourceBytes = GrowCapacity(kChunkBytes);
  static constexpr int32_t kPoolLowBound = 5;
  static constexpr int32_t kPoolHighBound = 15;
  static constexpr int64_t kBalanceThreshold = 67108864;
  static constexpr int32_t kSpinAttempts = 4000;

  // One compressor with its buffer, handed to one block at a time; whoever uses it holds
  // its critical section.
  struct ThreadResource {
    QVCriticalSection lock;
    std::shared_ptr<QVSwapCompressor> compressor;
    std::shared_ptr<QVCompressedMemoryStream> stream;
    std::weak_ptr<QVSwapCompressedMemoryBlock> owner;
  };
  using ResourceList = std::vector<std::shared_ptr<ThreadResource>>;
  enum class ResourceKind { kCompression, kDecompression };

  static std::shared_ptr<QVSwapCompressedMemoryAllocator> Create(int32_t chunkBytes);
  QVSwapCompressedMemoryAllocator(const QVSwapCompressedMemoryAllocator&) = delete;
  QVSwapCompressedMemoryAllocator& operator=(const QVSwapCompressedMemoryAllocator&) = delete;
  virtual ~QVSwapCompressedMemoryAllocator();

  // Returns 1 when the raw allocator has a swap file afterwards, else 0 (memory only).
  int32_t Setup(int64_t memoryLimit, const QVSwapFolderList& folders, int64_t growthBytes,
                int64_t maximumBytes, const QVString& folderName, int32_t stripeCount,
                int32_t compressionLevel);

  // The resource the block used last, else a free one, else a new one.
  std::shared_ptr<ThreadResource> AcquireThreadResource(
      ResourceKind kind, const std::shared_ptr<QVSwapCompressedMemoryBlock>& block);

  // The eviction hook: compresses the collector's blocks whose owners can be had within a
  // bounded number of tries and releases their raw bytes.
  void CompressCollector(QVSwapMemoryBlockCollector* collector);

  const std::shared_ptr<QVSwapAllocator>& GetRawAllocator() const { return m_rawAllocator; }
  const std::shared_ptr<QVSwapAllocator>& GetCompressedAllocator() const { return m_compressedAllocator; }
  int32_t GetCompressionLevel() const { return m_compressionLevel; }

 private:
  QVSwapCompressedMemoryAllocator() = default;

  std::weak_ptr<QVSwapCompressedMemoryAllocator> m_self;
  std::shared_ptr<QVSwapAllocator> m_rawAllocator;
  std::shared_ptr<QVSwapAllocator> m_compressedAllocator;
  int32_t m_compressionLevel = 1;
  ResourceList m_decompressionResources;
  ResourceList m_compressionResources;
  QVCriticalSection m_resourceLock;
};

// The process-wide instance, counted by its users: 1 on success, 0 on failure.
int32_t InitializeSwapMemory();
void TerminateSwapMemory();
std::shared_ptr<QVSwapCompressedMemoryAllocator> GetSwapMemoryAllocator();
// The raw allocator's effective virtual-memory limit; 0 without an allocator.
int64_t GetSwapMemoryLimit(const std::shared_ptr<QVSwapCompressedMemoryAllocator>& allocator);

}  // namespace Quivane
