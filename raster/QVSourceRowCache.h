#pragma once

#include <cstdint>
#include <vector>

namespace Quivane {

class QVVOffscreen;
class QVVOffscreenAccessor;

// Rows of a source offscreen gathered from its blocks into flat rows of samples of type T
// (the image's channel width), so that resampling kernels reach a neighbour by an index
// instead of moving an accessor for every sample. Rows are read through a read access the
// caller opened; a pixel outside that access's reach, outside the image or on a
// never-written block reads as the image's fill alpha with white colour and is marked as
// not allocated. The rows asked last are kept (two, or as many as SetCapacity says), so a
// kernel can hold every row under one destination row, and rows that neighbouring
// destination rows share are gathered once.
template <typename T>
class QVSourceRowCache {
 public:
  // One gathered row; index 0 is the first column set with SetColumns.
  struct SRow {
    const T* alpha;
    const T* color;            // the stored colour samples of each pixel, one after another
    const uint8_t* allocated;  // 1 where the pixel lies on a written block
    bool complete;             // every pixel lies on a written block
  };

  // `storedColors` is the number of colour samples each pixel stores (0, 1 or 4).
  QVSourceRowCache(QVVOffscreenAccessor& access, int32_t storedColors);

  // The number of rows kept, at least two; rows held so far are forgotten.
  void SetCapacity(int32_t rows);
  // The columns [left, right) rows hold from now on; rows held so far are forgotten.
  void SetColumns(int32_t left, int32_t right);
  // Row y over the set columns. It stays valid until SetCapacity or SetColumns, or until
  // as many other rows as the capacity were asked for.
  SRow GetRow(int32_t y);

  uint32_t GetFill() const { return m_fill; }

 private:
  struct SSlot {
    int32_t y = 0;
    bool held = false;
    uint64_t asked = 0;
    bool complete = false;
    std::vector<T> alpha;
    std::vector<T> color;
    std::vector<uint8_t> allocated;
  };

  void Gather(SSlot& slot, int32_t y);
  // Columns [from, to) of the slot as pixels the image does not have.
  void FillUnallocated(SSlot& slot, int32_t from, int32_t to) const;
  // Columns [from, to) of the slot from the block under the access's current pixel.
  void Copy(SSlot& slot, int32_t from, int32_t to) const;

  QVVOffscreenAccessor& m_access;
  QVVOffscreen& m_image;
  int32_t m_stored;
  uint32_t m_fill;
  int32_t m_left = 0;
  int32_t m_right = 0;
  std::vector<SSlot> m_slots;
  // Counts the rows asked for; the slot asked for longest ago is replaced next.
  uint64_t m_asked = 0;
};

extern template class QVSourceRowCache<uint8_t>;
extern template class QVSourceRowCache<uint16_t>;
extern template class QVSourceRowCache<uint32_t>;

}  // namespace Quivane
