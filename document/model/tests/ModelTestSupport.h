#pragma once

#include <boost/signals2/connection.hpp>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "appcore/QVEvent.h"
#include "appcore/QVEventSender.h"
#include "appcore/QVModel.h"
#include "document/model/QVDoCommand.h"

namespace Quivane::Testing {

using CallLog = std::vector<std::string>;

inline std::string TextOf(const QVString& text) {
  std::string out;
  for (int32_t i = 0; i < text.GetLength(); ++i) out += static_cast<char>(text.GetBuffer()[i]);
  return out;
}

// A record that writes every call it receives into a shared log as "<name>.<call>[:arg]".
// It merges with any open record of its key and counts what it absorbed.
class RecordingCommand : public QVDoCommand {
 public:
  RecordingCommand(std::string name, std::shared_ptr<CallLog> log, uint32_t mergeKey = 0)
      : m_tag(std::move(name)), m_log(std::move(log)) {
    SetName(QVString(m_tag.c_str()));
    if (mergeKey != 0) SetMergeKey(mergeKey);
  }

  bool ShouldCloseOnCommit() override { return closeOnCommit; }
  void Notify(const ModelPointer&, int32_t kind) override { Log("notify:" + std::to_string(kind)); }
  void Redo(const ModelPointer&) override {
    Log("redo");
    if (throwOnRedo) throw std::runtime_error("redo failed");
  }
  void Undo(const ModelPointer&) override {
    Log("undo");
    if (throwOnUndo) throw std::runtime_error("undo failed");
  }
  void OnFinish(const ModelPointer&, int32_t keepOpen) override { Log("finish:" + std::to_string(keepOpen)); }
  bool CanMerge(const ModelPointer&, const Pointer&) override { return mergeable; }
  void Merge(const ModelPointer&, const Pointer& next) override {
    Log("merge:" + std::dynamic_pointer_cast<RecordingCommand>(next)->m_tag);
    ++merged;
  }

  bool closeOnCommit = false;
  bool throwOnUndo = false;
  bool throwOnRedo = false;
  bool mergeable = true;
  int merged = 0;

 private:
  void Log(const std::string& call) { m_log->push_back(m_tag + "." + call); }

  std::string m_tag;
  std::shared_ptr<CallLog> m_log;
};

// The kinds of every event a model sends, in order.
class EventLog {
 public:
  explicit EventLog(QVModel& model) {
    m_connection = model.GetEventSender()->ConnectAllEvents([this](QVEvent& event) -> uint32_t {
      kinds.push_back(event.GetEventID());
      events.push_back(event);
      return 0;
    });
  }
  int Count(int32_t kind) const {
    int count = 0;
    for (int32_t seen : kinds) count += seen == kind ? 1 : 0;
    return count;
  }
  void Clear() {
    kinds.clear();
    events.clear();
  }

  std::vector<int32_t> kinds;
  std::vector<QVEvent> events;

 private:
  boost::signals2::scoped_connection m_connection;
};

}  // namespace Quivane::Testing
