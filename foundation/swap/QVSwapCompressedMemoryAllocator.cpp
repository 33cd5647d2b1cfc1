#include "foundation/swap/QVSwapCompressedMemoryAllocator.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "foundation/QVAutoCriticalSection.h"
#include "foundation/QVException.h"
#include "foundation/SpinLockGuard.h"
#include "foundation/swap/QVCompressedMemoryStream.h"
#include "foundation/swap/QVSegmentedSwapFile.h"
#include "foundation/swap/QVSwapAllocator.h"
#include "foundation/swap/QVSwapCompressedMemoryBlock.h"
#include "foundation/swap/QVSwapMemoryBlock.h"
#include "foundation/swap/QVSwapMemoryBlockCollector.h"
#include "foundation/swap/QVSwapMemoryStatus.h"
#include "foundation/swap/QVSwapVirtualMemoryPool.h"
#include "foundation/swap/QVZLibSwapCompressor.h"

namespace Quivane {

namespace {

std::atomic<int32_t> s_userCount{0};
std::mutex s_instanceLock;
std::shared_ptr<QVSwapCompressedMemoryAllocator>* s_instance = nullptr;

}  // namespace

std::shared_ptr<QVSwapCompressedMemoryAllocator> QVSwapCompressedMemoryAllocator::Create(int32_t chunkBytes) {
  std::shared_ptr<QVSwapCompressedMemoryAllocator> allocator(new QVSwapCompressedMemoryAllocator);
  allocator->m_rawAllocator =
      QVSwapAllocator::Create(chunkBytes, kInitialByteLimit, QVSwapAllocator::kRawKind);
  allocator->m_compressedAllocator =
      QVSwapAllocator::Create(chunkBytes, kInitialByteLimit, QVSwapAllocator::kCompressedKind);
  if (!allocator->m_rawAllocator || !allocator->m_compressedAllocator) return {};
  allocator->m_self = allocator;
  return allocator;
}

QVSwapCompressedMemoryAllocator::~QVSwapCompressedMemoryAllocator() = default;

int32_t QVSwapCompressedMemoryAllocator::Setup(int64_t memoryLimit, const QVSwapFolderList& folders,
                                               int64_t growthBytes, int64_t maximumBytes,
                                               const QVString& folderName, int32_t stripeCount,
                                               int32_t compressionLevel) {
  {
    QVAutoCriticalSection lock(&m_resourceLock);
    m_compressionLevel = compressionLevel;
    m_decompressionResources.clear();
    m_compressionResources.clear();
  }
  const int64_t limit = std::max(memoryLimit, GetUsedVirtualMemory());
  const int32_t stripes = std::max(stripeCount, 1);
  auto pool = QVSwapVirtualMemoryPool::Create(kPoolLowBound, kPoolHighBound, limit, m_rawAllocator,
                                              kBalanceThreshold, m_compressedAllocator);
  int32_t result = 1;
  if (m_rawAllocator) {
    result =
        m_rawAllocator->ConfigureRaw(limit, folders, growthBytes, maximumBytes, folderName, stripes, pool);
  }
  if (m_compressedAllocator) {
    result = m_compressedAllocator->ConfigureCompressed(
        limit, m_rawAllocator ? m_rawAllocator->GetSwapFile() : nullptr, stripes, pool);
  }
  if (m_rawAllocator) {
    const std::weak_ptr<QVSwapCompressedMemoryAllocator> self = m_self;
    m_rawAllocator->SetEvictionHook([self](QVSwapMemoryBlockCollector* collector) {
      if (const auto allocator = self.lock()) allocator->CompressCollector(collector);
    });
  }
  return result;
}

std::shared_ptr<QVSwapCompressedMemoryAllocator::ThreadResource>
QVSwapCompressedMemoryAllocator::AcquireThreadResource(
    ResourceKind kind, const std::shared_ptr<QVSwapCompressedMemoryBlock>& block) {
  QVAutoCriticalSection lock(&m_resourceLock);
  ResourceList& list = kind == ResourceKind::kCompression ? m_compressionResources : m_decompressionResources;
  // A resource is handed out only while nobody else holds it (the list's reference is
  // the only one), so its lock never makes the caller wait: eviction compresses while
  // holding a collector's stripe, and a thread holding a busy resource may be waiting
  // for that very stripe.
  for (const auto& resource : list) {
    if (resource.use_count() == 1 && resource->owner.lock() == block) return resource;
  }
  for (const auto& resource : list) {
    if (resource.use_count() == 1) {
      resource->owner = block;
      return resource;
    }
  }
  auto resource = std::make_shared<ThreadResource>();
  resource->compressor = std::make_shared<QVZLibSwapCompressor>(m_compressionLevel);
  resource->stream = QVCompressedMemoryStream::Create(kResourceBytes);
  resource->owner = block;
  list.push_back(resource);
  return resource;
}

void QVSwapCompressedMemoryAllocator::CompressCollector(QVSwapMemoryBlockCollector* collector) {
  for (uint32_t slot = 0; slot < collector->GetBlockCount(); ++slot) {
    std::shared_ptr<QVSwapCompressedMemoryBlock> owner;
    {
      const auto block = collector->GetSlotBlock(slot);
      if (!block) continue;
      owner = block->GetOwner().lock();
    }
    if (!owner) continue;
    // The caller holds the collector's stripe, and a thread holding this owner's spin lock
    // may be waiting for that stripe: only try.
    SpinLockGuard spin(owner->GetSpinLock(), kSpinAttempts);
    if (!spin.IsHeld()) continue;
    owner->CompressForEviction();
    if (owner->HasCompressedCopyHeld() && owner->GetState() == 1) owner->ReleaseRawHeld();
  }
}

int32_t InitializeSwapMemory() {
  if (s_userCount.fetch_add(1) + 1 != 1) return 1;
  std::lock_guard<std::mutex> lock(s_instanceLock);
  if (s_instance != nullptr) return 1;
  try {
    if (!QVSwapFile::HasCreator()) QVSegmentedSwapFile::Install();
    auto allocator = QVSwapCompressedMemoryAllocator::Create(QVSwapCompressedMemoryAllocator::kChunkBytes);
    if (!allocator) return 0;
    s_instance = new std::shared_ptr<QVSwapCompressedMemoryAllocator>(std::move(allocator));
    return 1;
  } catch (...) {
    return 0;
  }
}

void TerminateSwapMemory() {
  if (s_userCount.fetch_sub(1) - 1 != 0) return;
  std::lock_guard<std::mutex> lock(s_instanceLock);
  delete s_instance;
  s_instance = nullptr;
}

std::shared_ptr<QVSwapCompressedMemoryAllocator> GetSwapMemoryAllocator() {
  std::lock_guard<std::mutex> lock(s_instanceLock);
  return s_instance != nullptr ? *s_instance : nullptr;
}

int64_t GetSwapMemoryLimit(const std::shared_ptr<QVSwapCompressedMemoryAllocator>& allocator) {
  if (!allocator || !allocator->GetRawAllocator()) return 0;
  return allocator->GetRawAllocator()->GetVirtualThreshold();
}

}  // namespace Quivane
