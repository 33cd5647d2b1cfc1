#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Quivane {

class QVActionItem;
class QVBatchSource;

// What a batch play plays: the identifier of a recorded action.
struct SBatchPlayByCommand {
  int32_t command = 0;
};

// One batch run of a recorded action: the action, the items of the run and one enabled
// flag per item. Playing the action on a source is the action sets' work, which they
// install as the feed handler.
class QVBatchPlay {
 public:
  using FeedHandler =
      std::function<void(QVBatchPlay& play, const std::shared_ptr<QVBatchSource>& source, int32_t firstFeed)>;

  explicit QVBatchPlay(std::shared_ptr<SBatchPlayByCommand> command) : m_command(std::move(command)) {}
  QVBatchPlay(const QVBatchPlay&) = delete;
  QVBatchPlay& operator=(const QVBatchPlay&) = delete;
  virtual ~QVBatchPlay();

  static std::shared_ptr<QVBatchPlay> Create(int32_t command);
  static void SetFeedHandler(FeedHandler handler);

  // Plays the action on the source; QVException 2 for an empty source.
  void Feed(const std::shared_ptr<QVBatchSource>& source, int32_t firstFeed);
  // 1 when the flag list is empty or holds a non-zero flag.
  int32_t HasWork() const;

  const std::shared_ptr<SBatchPlayByCommand>& GetCommand() const { return m_command; }
  std::vector<std::shared_ptr<QVActionItem>>& GetItems() { return m_items; }
  std::vector<int32_t>& GetFlags() { return m_flags; }

 private:
  std::shared_ptr<SBatchPlayByCommand> m_command;
  std::vector<std::shared_ptr<QVActionItem>> m_items;
  std::vector<int32_t> m_flags;
};

}  // namespace Quivane
