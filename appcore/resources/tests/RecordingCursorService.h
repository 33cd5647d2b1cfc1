#pragma once

#include <memory>
#include <vector>

#include "appcore/resources/QVCursorService.h"

namespace Quivane {

// A cursor service that records what it is asked to make and counts the cursors alive.
class RecordingCursorService : public QVCursorService {
 public:
  struct SMade {
    int32_t standardId = 0;  // 0 for a cursor made from an image
    std::shared_ptr<QVVOffscreen> image;
    SRect area;
    SPoint hotSpot;
    bool operator==(const SMade&) const = default;
  };

  class Cursor : public NativeCursor {
   public:
    explicit Cursor(int& alive) : m_alive(alive) { ++m_alive; }
    ~Cursor() override { --m_alive; }

   private:
    int& m_alive;
  };

  std::unique_ptr<NativeCursor> CreateSystem(int32_t standardId) override {
    made.push_back({standardId, nullptr, SRect{}, SPoint{}});
    return refuse ? nullptr : std::make_unique<Cursor>(alive);
  }
  std::unique_ptr<NativeCursor> CreateFromOffscreen(const std::shared_ptr<QVVOffscreen>& image,
                                                    const SRect& area, const SPoint& hotSpot) override {
    made.push_back({0, image, area, hotSpot});
    return refuse ? nullptr : std::make_unique<Cursor>(alive);
  }

  std::vector<SMade> made;
  int alive = 0;
  bool refuse = false;
};

}  // namespace Quivane
