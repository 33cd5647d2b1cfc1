#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "appcore/SRect.h"
#include "raster/SBlockLayout.h"

namespace Quivane {

class QVChannel;
class QVRGBColor;
class QVVOffscreen;

// The block cursor inside every offscreen accessor: a pixel position, the one block of the
// image it keeps locked, and the addresses of the current pixel's alpha and colour samples.
// Blocks of one-bit images are worked on through 8-bit copies (samples 0 or 255): unpacked
// when locked, packed back when released after writing. Up to four such copies are cached
// so that alternating reads of neighbouring blocks do not unpack again.
//
// Pixel values are given at the sample width of the working layout; M below is that
// width's maximum (255, 65535 or 4294967295). Pixel writes do nothing while no block data
// is held. The three-value writes address the blue, green and red samples of colour
// formats; on a gray image they write the one gray sample (the first value), on a
// one-channel image only the alpha sample, so no write ever reaches a neighbour's bytes.
class QVVOffscreenCursor {
 public:
  // Takes the offscreen's layout (a default one-channel layout without an offscreen).
  explicit QVVOffscreenCursor(const QVVOffscreen* offscreen);
  QVVOffscreenCursor(const QVVOffscreenCursor&) = delete;
  QVVOffscreenCursor& operator=(const QVVOffscreenCursor&) = delete;
  virtual ~QVVOffscreenCursor();

  // Positioning. `write` says whether blocks touched are locked for writing. MoveTo gives 1
  // when the pixel lies in the image and its block has data, else 0 with null addresses;
  // outside the image the held block is released.
  int32_t MoveTo(QVVOffscreen* offscreen, int32_t x, int32_t y, bool write);
  // One pixel to the right; crossing into the next block of the row locks it, leaving the
  // image releases the block. Only meaningful while on a pixel of the image.
  void NextPixel(QVVOffscreen* offscreen, bool write);
  void NextBlock(QVVOffscreen* offscreen, bool write);
  // Unlocks the held block (packing a one-bit working copy back first when writing).
  void ReleaseBlock(QVVOffscreen* offscreen, bool write);
  // One-bit images: packs the working copy into the held stored block; with `freeEntries`
  // also frees the cache entries holding it, so the next lock unpacks again.
  void WriteBack(bool freeEntries);
  // Forgets every cached working copy (the buffers are kept for reuse).
  void ForgetWorkingCopies();
  // Takes the offscreen's current layout when it changed since construction; only while
  // no block is held.
  void AdoptLayout(const QVVOffscreen* offscreen);
  // Recomputes both addresses from the position for the held block.
  void UpdatePointers();

  int32_t GetX() const { return m_x; }
  int32_t GetY() const { return m_y; }
  int32_t GetBlockIndex() const { return m_blockIndex; }
  uint8_t* GetBlockData() const { return m_blockData; }
  uint8_t* GetAlpha() const { return m_alpha; }
  uint8_t* GetColor() const { return m_color; }
  // The layout through which pixels are addressed (8-bit for one-bit images).
  const SBlockLayout& GetLayout() const { return m_layout; }
  const SBlockLayout& GetStoredLayout() const { return m_storedLayout; }
  bool IsConverting() const { return m_converting != 0; }

  // Stores alpha and colour; with 1-byte samples the fourth colour byte takes the alpha.
  void SetPixelValues(uint32_t alpha, uint32_t blue, uint32_t green, uint32_t red);
  // SetPixelValues with alpha M and the colour's channels at the sample width.
  void SetColor(const QVRGBColor& color);
  // Coverage blend: fill M stores the colour (fourth byte untouched) with alpha M, fill 0
  // changes nothing, otherwise each sample becomes (f x v + (M - f) x old) / M, alpha M.
  void BlendColor(uint32_t fill, uint32_t blue, uint32_t green, uint32_t red);
  // The same on the gray (first colour) sample alone.
  void BlendValue(uint32_t fill, uint32_t value);
  void BlendColorWithChannel(const QVRGBColor& color, const QVChannel& channel);
  // Source-over onto a pixel with its own alpha (1-byte samples; wider ones BlendColor).
  void BlendOver(uint32_t alpha, uint32_t blue, uint32_t green, uint32_t red);

  // Area writes into the held block; without a channel the fill is M. A rectangle is in
  // image pixels and is cut to the held block.
  void FillBlock(const QVRGBColor& color, const QVChannel* channel);
  void FillRect(const SRect& rect, const QVRGBColor& color, const QVChannel* channel);

 private:
  struct SBufferFree {
    void operator()(uint8_t* bytes) const;
  };
  using Buffer = std::unique_ptr<uint8_t, SBufferFree>;
  struct SCacheEntry {
    Buffer buffer;
    int32_t blockIndex = -1;
  };

  void SetLayouts(const QVVOffscreen* offscreen);
  void AcquireBlock(QVVOffscreen* offscreen, int32_t index, bool write);
  void SetPointers(int32_t localX, int32_t localY);
  void ClearPointers();
  SCacheEntry& TakeCacheEntry(int32_t index, bool& unpack);
  SRect HeldBlockRect() const;
  void FillArea(const SRect& local, const QVRGBColor& color, const QVChannel* channel);
  void FillAreaPlain(const SRect& local, const QVRGBColor& color);
  // The address of a local area's top-left sample in the plane at `planeOffset`.
  uint8_t* AreaStart(const SRect& local, int32_t planeOffset, int32_t pixelBytes, int32_t rowBytes) const;
  uint32_t GrayOf(const QVRGBColor& color) const;

  int32_t m_x = -1;
  int32_t m_y = -1;
  int32_t m_blockIndex = -1;
  uint8_t* m_blockData = nullptr;
  uint8_t* m_alpha = nullptr;
  uint8_t* m_color = nullptr;
  Buffer m_scratch;
  SBlockLayout m_layout;
  int32_t m_converting = 0;
  SBlockLayout m_storedLayout;
  uint8_t* m_storedData = nullptr;
  std::array<SCacheEntry, 4> m_cache;
  // The offscreen's lock on the held block, and its mode. A read of a never-written block
  // served from the scratch block holds no lock, so none is undone for it.
  bool m_locked = false;
  bool m_lockedForWrite = false;
};

}  // namespace Quivane
