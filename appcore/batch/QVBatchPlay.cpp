#include "appcore/batch/QVBatchPlay.h"

#include <algorithm>

#include "foundation/QVException.h"

namespace Quivane {
namespace {

QVBatchPlay::FeedHandler& Handler() {
  static QVBatchPlay::FeedHandler handler;
  return handler;
}

}  // namespace

QVBatchPlay::~QVBatchPlay() {
  // The flags go first, then the items, then the command, as the run built them.
  m_flags.clear();
  m_items.clear();
  m_command.reset();
}

std::shared_ptr<QVBatchPlay> QVBatchPlay::Create(int32_t command) {
  return std::make_shared<QVBatchPlay>(std::make_shared<SBatchPlayByCommand>(SBatchPlayByCommand{command}));
}

void QVBatchPlay::SetFeedHandler(FeedHandler handler) { Handler() = std::move(handler); }

void QVBatchPlay::Feed(const std::shared_ptr<QVBatchSource>& source, int32_t firstFeed) {
  if (!source) ThrowQVException(2);
  if (Handler()) Handler()(*this, source, firstFeed);
}

int32_t QVBatchPlay::HasWork() const {
  return m_flags.empty() ||
                 std::any_of(m_flags.begin(), m_flags.end(), [](int32_t flag) { return flag != 0; })
             ? 1
             : 0;
}

}  // namespace Quivane
