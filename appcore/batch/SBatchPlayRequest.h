#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace Quivane {

// One batch run: the action to play, the page ranges of mode 2 ({first, last}, both
// inclusive), the mode (0 and 1 feed sources one after another, 2 walks the ranges), the
// finish kind the listeners apply to each source (3 to 5 are 0 to 2 with closing) and
// whether closing is suppressed.
struct SBatchPlayRequest {
  int32_t command = 0;
  std::vector<std::pair<int32_t, int32_t>> pageRanges;
  int32_t mode = 0;
  int32_t finishKind = 0;
  int32_t dontClose = 0;
};

// The record of the batch start event; a listener stops the run by setting the status to
// -1, 0 or 1.
struct SBatchStartByCanvasEventParam {
  int32_t mode = 0;
  int32_t status = 2;
  int32_t page = -1;
};

// The record of the batch source feed event, sent after every step. A listener stops the
// run through the status, or sets the action of the next step: 1 feed a new source as a
// first feed, 0 feed a new source, 2 feed nothing.
struct SBatchSourceFeedByCanvasEventParam {
  int32_t mode = 0;
  int32_t playState = 0;
  int32_t status = 2;
  int32_t action = 0;
  int32_t finishKind = 0;
  int32_t nextPage = -1;
};

}  // namespace Quivane
