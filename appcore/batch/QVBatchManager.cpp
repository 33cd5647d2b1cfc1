#include "appcore/batch/QVBatchManager.h"

#include "appcore/QVEvent.h"
#include "appcore/QVEventSender.h"
#include "appcore/batch/QVBatchPlay.h"
#include "appcore/batch/QVBatchSource.h"

namespace Quivane {

const QVNamedIdentifier BatchStartEvent(nullptr, nullptr, 0);
const QVNamedIdentifier BatchSourceFeedEvent(nullptr, nullptr, 0);
const QVNamedIdentifier BatchEndEvent(nullptr, nullptr, 0);
const QVNamedIdentifier BatchStartParameterKey(nullptr, nullptr, 0);
const QVNamedIdentifier BatchSourceFeedParameterKey(nullptr, nullptr, 0);

namespace {

QVBatchManager* g_manager = nullptr;

constexpr int32_t kStatusSent = 2;
constexpr int32_t kActionFirstFeed = 1;
constexpr int32_t kActionFeed = 0;
constexpr int32_t kActionNone = 2;

// Sends the record and reads back the listeners' answers from it; false when there is no
// manager or no listener handled the event.
template <class Record>
bool SendRecord(const QVNamedIdentifier& eventId, const QVNamedIdentifier& key, Record& record) {
  if (g_manager == nullptr) return false;
  auto shared = std::make_shared<Record>(record);
  QVEvent event(eventId.GetID());
  event.SetValue(static_cast<uint32_t>(key.GetID()), shared);
  std::shared_ptr<QVEventSender> sender = g_manager->GetSender();
  uint32_t handled = sender->Dispatch(event);
  record = *shared;
  return handled != 0;
}

// The finish kind in force after a send: -1 stops the run.
int32_t ContinueKind(int32_t status, const SBatchPlayRequest& request) {
  if (status == -1 || status == 0 || status == 1) return -1;
  int32_t kind = request.finishKind;
  if (status == kStatusSent && request.dontClose != 0 && kind >= 3 && kind <= 5) kind -= 3;
  return kind;
}

// Feeds a new source unless the action is "nothing"; a first feed that leaves the play
// without work turns into a plain feed.
void FeedStep(QVBatchPlay& play, int32_t& action) {
  if (action == kActionNone) return;
  play.Feed(QVBatchSource::Create(nullptr), action == kActionFirstFeed ? 1 : 0);
  if (action == kActionFirstFeed && play.HasWork() == 0) action = kActionFeed;
}

// One step's feed event; the finish kind after it, -1 to stop. `mustBeHandled` ends the
// run when nobody answers.
int32_t SendFeed(const SBatchPlayRequest& request, QVBatchPlay& play, int32_t& action, int32_t finishKind,
                 int32_t nextPage, bool mustBeHandled) {
  SBatchSourceFeedByCanvasEventParam feed{request.mode, play.HasWork(), kStatusSent,
                                          action,       finishKind,     nextPage};
  bool handled = SendRecord(BatchSourceFeedEvent, BatchSourceFeedParameterKey, feed);
  if (mustBeHandled && !handled) return -1;
  action = feed.action;
  return ContinueKind(feed.status, request);
}

void RunSources(const SBatchPlayRequest& request, QVBatchPlay& play) {
  SBatchStartByCanvasEventParam start{request.mode, kStatusSent, -1};
  if (!SendRecord(BatchStartEvent, BatchStartParameterKey, start)) return;
  int32_t finishKind = ContinueKind(start.status, request);
  int32_t action = kActionFirstFeed;
  while (finishKind >= 0) {
    FeedStep(play, action);
    finishKind = SendFeed(request, play, action, finishKind, -1, true);
  }
}

void RunPages(const SBatchPlayRequest& request, QVBatchPlay& play) {
  int32_t action = kActionFirstFeed;
  int32_t finishKind = request.finishKind;
  bool started = false;
  const auto& ranges = request.pageRanges;
  for (size_t r = 0; r < ranges.size(); ++r) {
    const auto [first, last] = ranges[r];
    for (int32_t page = first; page <= last; ++page) {
      if (!started) {
        SBatchStartByCanvasEventParam start{request.mode, kStatusSent, page};
        SendRecord(BatchStartEvent, BatchStartParameterKey, start);
        finishKind = ContinueKind(start.status, request);
        if (finishKind < 0) break;
        started = true;
      }
      FeedStep(play, action);
      int32_t next = page < last ? page + 1 : (r + 1 < ranges.size() ? ranges[r + 1].first : -1);
      finishKind = SendFeed(request, play, action, finishKind, next, false);
      if (finishKind < 0) break;
    }
  }
}

}  // namespace

QVBatchManager::QVBatchManager() : m_sender(std::make_shared<QVEventSender>()) {}

QVBatchManager::~QVBatchManager() = default;

void CreateBatchManager() {
  if (g_manager == nullptr) g_manager = new QVBatchManager();
}

void DestroyBatchManager() {
  delete g_manager;
  g_manager = nullptr;
}

void ConnectBatchEvent(QVConnection& connection, const QVEventHandler& handler, int32_t eventId) {
  connection = g_manager != nullptr ? g_manager->GetSender()->ConnectEvent(eventId, handler) : QVConnection();
}

void RunBatchPlay(const SBatchPlayRequest& request) {
  std::shared_ptr<QVBatchPlay> play = QVBatchPlay::Create(request.command);
  if (request.mode == 0 || request.mode == 1) {
    RunSources(request, *play);
  } else if (request.mode == 2) {
    RunPages(request, *play);
  }
  if (g_manager != nullptr) {
    QVEvent end(BatchEndEvent.GetID());
    g_manager->GetSender()->Dispatch(end);
  }
}

}  // namespace Quivane
